/*
 * Writes rows collected in memory to a table as single inserts and remembers which ones got there.
 * The marks in applied_ run parallel to the raw rows; ApplyUpdates sets them one by one,
 * CommitUpdates sets them all, and closing clears them.
 */
#include "platform/data/cachedquery.h"

#include "platform/sql/backend.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace data {

int TADQuery::ChangeCount() const {
    int n = 0;
    // A row beyond the end of applied_ was added after the last apply and counts as pending: three
    // rows with marks {1, 0} give 2.
    for (int i = 0; i < RawRowCount(); ++i)
        if (static_cast<size_t>(i) >= applied_.size() || !applied_[static_cast<size_t>(i)]) ++n;
    return n;
}

void TADQuery::DoClose() {
    // The marks go by row position, so they must not outlive the rows they describe.
    applied_.clear();
    SQuery::DoClose();
}

int TADQuery::ApplyUpdates(int maxErrors) {
    if (!Active() || !UpdatesPending()) return 0;
    if (!Connection) throw rtl::EDatabaseError(Name + ": Connection not set");
    if (UpdateTableName.empty()) throw rtl::EDatabaseError(Name + ": no table to update");
    std::vector<TField*> written;
    for (int i = 0; i < FieldCount(); ++i) {
        TField& f = Fields(i);
        if (f.Calculated()) continue;
        bool generated = false;
        for (const auto& g : GeneratedFields)
            generated = generated || rtl::SameText(g, f.FieldName());
        if (!generated) written.push_back(&f);
    }
    std::string cols, marks;
    for (size_t i = 0; i < written.size(); ++i) {
        cols += (i ? ", " : "") + written[i]->FieldName();
        marks += (i ? ", :" : ":") + written[i]->FieldName();
    }
    const std::string sql =
        "INSERT INTO " + UpdateTableName + " (" + cols + ") VALUES (" + marks + ")";
    // Existing marks are kept and new rows start as pending.
    applied_.resize(static_cast<size_t>(RawRowCount()), 0);
    const int keep = RecNo();
    int errors = 0;
    for (int row = 0; row < RawRowCount(); ++row) {
        if (applied_[static_cast<size_t>(row)]) continue;
        SetRecNo(row + 1);
        std::vector<sql::BoundParam> params;
        for (TField* f : written)
            params.push_back({f->FieldName(), f->DataType(), f->Value()});
        try {
            Connection->Backend().Execute(sql, params);
            // Marked right after its own insert, so a later refusal cannot cause this row to be
            // written twice.
            applied_[static_cast<size_t>(row)] = 1;
        } catch (const rtl::Exception& e) {
            lastError_ = e.Message();
            // maxErrors is the number of refusals tolerated: with 0 the first one ends the loop
            // and 1 is returned, with 2 the third does.
            if (maxErrors >= 0 && ++errors > maxErrors) break;
            if (maxErrors < 0) ++errors;
        }
    }
    // The loop moved the cursor to read the rows; this puts it back if there was a current record.
    if (keep > 0) SetRecNo(keep);
    return errors;
}

void TADQuery::CommitUpdates() {
    // Nothing is written here: pending rows are marked as done and stay in the dataset.
    applied_.assign(static_cast<size_t>(RawRowCount()), 1);
}

} // namespace data
