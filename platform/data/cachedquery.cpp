/*
 * Writes the rows held in a query to its table as inserts built from the query's own fields. The
 * batch is first tried in one transaction; if that is refused, the same insert runs again row by
 * row, and the rows written leave the query while the refused ones stay for a later call.
 */
#include "platform/data/cachedquery.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/guard.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/backend.h"

namespace data {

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
    // With a generated field ID and fields A and B the lists become "A, B" and ":A, :B"; each
    // marker carries its field's name, which the bound parameters repeat.
    std::string cols, marks;
    for (size_t i = 0; i < written.size(); ++i) {
        cols += (i ? ", " : "") + written[i]->FieldName();
        marks += (i ? ", :" : ":") + written[i]->FieldName();
    }
    const std::string sql =
        "INSERT INTO " + UpdateTableName + " (" + cols + ") VALUES (" + marks + ")";
    const auto insert = [&](int recNo) {
        std::vector<sql::BoundParam> params;
        for (TField* f : written)
            params.push_back({f->FieldName(), f->DataType(), RowValue(recNo, *f)});
        Connection->Backend().Execute(sql, params);
    };
    const int rows = RawRowCount();

    // The whole batch in one transaction: one commit (one disk sync) instead
    // of one per row (CachedBatch.FiftyRowsCostTheSyncsOfOneCommit).
    sql::Backend& db = Connection->Backend();
    // Stands before the try so that a failed start goes to the caller instead of falling into the
    // row-by-row pass.
    db.BeginExclusive(UpdateTableName);
    try {
        // The guard's scope ends before the catch body runs, so the batch is undone by the time
        // the rows are tried singly; otherwise rows could be written twice.
        rtl::UndoOnFailure rollback([&] { db.EndExclusive(false); });
        for (int recNo = 1; recNo <= rows; ++recNo)
            insert(recNo);
        db.EndExclusive(true);
        EmptyDataSet();
        return 0;
    } catch (const rtl::Exception& e) {
        lastError_ = e.Message();
    }

    // A row was refused: row by row, so that only the refused rows stay.
    std::vector<int> done;
    int errors = 0;
    for (int recNo = 1; recNo <= rows; ++recNo) {
        try {
            insert(recNo);
            done.push_back(recNo);
        } catch (const rtl::Exception& e) {
            lastError_ = e.Message();
            ++errors;
            // With maxErrors 0 the first refusal ends the loop, with 2 the third does. Rows after
            // that point are not tried, stay pending and are not in the returned count.
            if (maxErrors >= 0 && errors > maxErrors) break;
        }
    }
    // Deleted from the last to the first because a deletion renumbers the rows behind it: with
    // rows 1 and 3 written, deleting 1 first would turn 3 into 2.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        SetRecNo(*it);
        Delete();
    }
    return errors;
}

// Writes nothing: rows that ApplyUpdates has not yet inserted are lost.
void TADQuery::CommitUpdates() {
    EmptyDataSet();
}

} // namespace data
