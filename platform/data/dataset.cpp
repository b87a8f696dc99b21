/*
 * Keeps rows in memory and lays a cursor, a filter, calculated values and one-row editing over
 * them. A subclass fills rows_ from DoOpen, ApplyFilter lists the indices of the passing rows in
 * view_, and cur_ is a position in view_, not in rows_. A field finds its value by slot number: in
 * rows_ or edit_ for a data field, in calc_ for a calculated one. After rows_ changes, view_ has
 * to be rebuilt before the cursor is placed; SetCursor then recalculates and informs the
 * AfterScroll handler and the data sources.
 */
#include "platform/data/dataset.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/data/datasource.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/guard.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/backend.h"
#include "platform/sql/sqltext.h"

namespace data {

using rtl::EDatabaseError;
using rtl::Variant;

// --- filter expressions ---------------------------------------------------
// Or-of-ands of "field op literal"; parsed once when the filter is set.
struct TDataSet::FilterExpr {
    struct Cond {
        // Stays -1 until ApplyFilter looks the field up; RowMatchesFilter indexes the row with it
        // unchecked, so binding has to come first.
        int slot = -1;
        std::string field;
        std::string op;
        Variant literal;
    };
    // AND binds tighter than OR: "A = 1 AND B = 2 OR C = 3" gives two groups, {A, B} and {C}.
    std::vector<std::vector<Cond>> anyOf; // OR of ANDs
};

namespace {

// Reads the filter text left to right, with i at the next unread character. It holds the text by
// reference, so the string must outlive the parser.
struct FilterParser {
    const std::string& s;
    size_t i = 0;

    void Blank() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
    }
    // Matches a whole word ignoring case and moves past it only on success, so the caller can try
    // AND, then OR, at the same place. The check of the following character keeps "ORDER" from
    // being taken as OR.
    bool Word(const char* w) {
        Blank();
        size_t n = std::strlen(w);
        if (i + n <= s.size() && rtl::SameText(s.substr(i, n), w) &&
            (i + n == s.size() || !std::isalnum(static_cast<unsigned char>(s[i + n])))) {
            i += n;
            return true;
        }
        return false;
    }
    [[noreturn]] void Fail(const std::string& why) {
        throw EDatabaseError("Filter expression '" + s + "': " + why);
    }
    std::string Name() {
        Blank();
        size_t b = i;
        while (i < s.size() && sql::IsNameChar(s[i]))
            ++i;
        if (b == i) Fail("field name expected");
        return s.substr(b, i - b);
    }
    std::string Op() {
        Blank();
        // Two-character operators come first; with "<" ahead of "<=", the text "<= 5" would leave
        // "= 5" to Literal, which would reject it.
        static const char* ops[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const char* op : ops)
            if (s.compare(i, std::strlen(op), op) == 0) {
                i += std::strlen(op);
                return op;
            }
        Fail("comparison expected");
    }
    Variant Literal() {
        Blank();
        if (i < s.size() && s[i] == '\'') {
            std::string t;
            ++i;
            while (i < s.size()) {
                if (s[i] == '\'') {
                    // A doubled quote inside the text stands for one quote: 'O''Neil' yields
                    // O'Neil.
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        t += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    return Variant(t);
                }
                t += s[i++];
            }
            Fail("unterminated text");
        }
        size_t b = i;
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' ||
                                s[i] == '-' || s[i] == '+'))
            ++i;
        std::string num = s.substr(b, i - b);
        char* end = nullptr;
        double d = std::strtod(num.c_str(), &end);
        // The scan above takes digits, dots and signs in whatever order; strtod decides whether
        // they form a number. "1-2" is collected whole, but strtod stops at the second sign, so it
        // is refused.
        if (num.empty() || *end) Fail("literal expected");
        return Variant(d);
    }
};

} // namespace

// --- construction ---------------------------------------------------------

TDataSet::TDataSet(std::string name) : Name(std::move(name)) {}

TDataSet::~TDataSet() {
    // Walks a copy, because a source that detaches itself during the call would change sources_
    // under the loop.
    for (TDataSource* ds : std::vector<TDataSource*>(sources_))
        ds->SetDataSet(nullptr);
}

TField& TDataSet::AddField(const std::string& fieldName, FieldType type, int size, FieldKind kind) {
    if (Active()) throw EDatabaseError(Name + ": Cannot add fields to an open dataset");
    auto f = std::make_unique<TField>(fieldName, type, size, kind);
    f->dataset_ = this;
    f->index_ = FieldCount();
    // Data and calculated fields are numbered separately, while index_ counts both. Declaring data
    // ID, calculated Total, data Name gives indices 0, 1, 2 and slots 0, 0, 1.
    f->slot_ = kind == FieldKind::Calculated ? calcSlots_++ : dataSlots_++;
    persistent_ = true;
    fields_.push_back(std::move(f));
    // The list holds pointers, so this reference survives later AddField calls; ClearFields ends
    // it.
    return *fields_.back();
}

TField& TDataSet::Fields(int i) const {
    if (i < 0 || i >= FieldCount())
        throw rtl::EListError("List index out of bounds (" + std::to_string(i) + ")");
    return *fields_[static_cast<size_t>(i)];
}

TField* TDataSet::FindField(const std::string& fieldName) const {
    for (const auto& f : fields_)
        if (rtl::SameText(f->FieldName(), fieldName)) return f.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const std::string& fieldName) const {
    TField* f = FindField(fieldName);
    if (!f) throw EDatabaseError(Name + ": Field '" + fieldName + "' not found");
    return *f;
}

// --- open and close -------------------------------------------------------

void TDataSet::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    {
        // A dataset that fails to open is left closed, without rows (and without the fields it
        // made of the result).
        rtl::UndoOnFailure closed([this] { ForgetRows(); });
        // The state is still Inactive here, so an override may call ClearFields or AddField, both
        // of which refuse an open dataset.
        DoOpen();
    }
    state_ = DataSetState::Browse;
    // Sized only now, since DoOpen may have changed the number of calculated slots.
    calc_.assign(static_cast<size_t>(calcSlots_), Variant::Null());
    ApplyFilter();
    if (view_.empty()) {
        cur_ = -1;
        eof_ = bof_ = true;
    } else {
        cur_ = 0;
        bof_ = true;
        eof_ = false;
    }
    // The first row is set up without SetCursor, so opening raises AfterOpen but not AfterScroll.
    // The calculated values are ready before the handler and the data sources look at the row.
    CalculateFields();
    if (AfterOpen) AfterOpen(*this);
    NotifyActiveChange();
    NotifyDataChange();
}

// An edit that was not posted is dropped. The filter text and its parsed form survive, and
// ApplyFilter binds them to the fields again at the next open.
void TDataSet::Close() {
    if (!Active()) return;
    DoClose();
    edit_.clear();
    calc_.assign(static_cast<size_t>(calcSlots_), Variant::Null());
    ForgetRows();
    if (AfterClose) AfterClose(*this);
    NotifyActiveChange();
}

void TDataSet::ForgetRows() {
    rows_.clear();
    view_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    state_ = DataSetState::Inactive;
    // Fields made from the columns are destroyed here, so a TField pointer or reference kept by a
    // caller is valid past a close only for declared fields.
    if (!persistent_) {
        fields_.clear();
        dataSlots_ = calcSlots_ = 0;
    }
}

// Goes through a full close and open: their events fire, a pending edit is lost and the cursor
// returns to the first row.
void TDataSet::Refresh() {
    if (!Active()) return;
    Close();
    Open();
}

void TDataSet::LoadResult(sql::ResultSet&& rs) {
    std::vector<int> colOfSlot; // for each data slot, its column
    // With declared fields, columns are matched by name, so their order is free and extra ones are
    // ignored. A declared data field without a column fails before the old rows are touched.
    if (persistent_) {
        colOfSlot.assign(static_cast<size_t>(dataSlots_), -1);
        for (const auto& f : fields_) {
            if (f->Calculated()) continue;
            int col = -1;
            for (size_t c = 0; c < rs.columns.size(); ++c)
                if (rtl::SameText(rs.columns[c].name, f->FieldName())) {
                    col = static_cast<int>(c);
                    break;
                }
            if (col < 0) throw EDatabaseError(Name + ": Field '" + f->FieldName() + "' not found");
            colOfSlot[static_cast<size_t>(f->slot_)] = col;
        }
        rows_.clear();
        rows_.reserve(rs.rows.size());
        for (auto& r : rs.rows) {
            std::vector<Variant> row(static_cast<size_t>(dataSlots_));
            for (const auto& f : fields_) {
                if (f->Calculated()) continue;
                Variant& src = r[static_cast<size_t>(colOfSlot[static_cast<size_t>(f->slot_)])];
                // Coerce brings the fetched value to the declared type and size, so stored rows
                // follow the same rules as values set through SetCurrentValue.
                row[static_cast<size_t>(f->slot_)] = f->Coerce(src);
            }
            rows_.push_back(std::move(row));
        }
        return;
    }
    fields_.clear();
    dataSlots_ = calcSlots_ = 0;
    for (const auto& c : rs.columns) {
        std::string name = c.name;
        // Names must be unique for FindField to reach each column: three columns called ID become
        // ID, ID_1 and ID_2.
        for (int k = 1; FindField(name); ++k)
            name = c.name + "_" + std::to_string(k);
        auto f = std::make_unique<TField>(name, c.type, c.size);
        f->dataset_ = this;
        f->index_ = FieldCount();
        f->slot_ = dataSlots_++;
        fields_.push_back(std::move(f));
    }
    // Slots equal column positions here, so the rows are taken over whole, without Coerce. Each
    // row must have a value for every column, as CurrentValue does not check the slot against the
    // row.
    rows_ = std::move(rs.rows);
}

void TDataSet::LoadEmpty() {
    rows_.clear();
}

void TDataSet::ClearFields() {
    if (Active()) throw EDatabaseError(Name + ": Cannot remove the fields of an open dataset");
    fields_.clear();
    dataSlots_ = calcSlots_ = 0;
    // The next LoadResult builds fields from the columns again, unless AddField declares some
    // first.
    persistent_ = false;
}

// --- cursor ----------------------------------------------------------------

void TDataSet::RequireActive() const {
    if (!Active())
        throw EDatabaseError(Name + ": Cannot perform this operation on a closed dataset");
}

int TDataSet::RecordCount() const {
    return Active() ? static_cast<int>(view_.size()) : 0;
}

// Expects a valid position in view_. Calculated values are refreshed before AfterScroll and the
// data sources run, so both read values of the new row. First, Next, Prior and Last set bof_ and
// eof_ beforehand, so handlers see the right flags too.
void TDataSet::SetCursor(int viewIndex) {
    cur_ = viewIndex;
    CalculateFields();
    if (AfterScroll) AfterScroll(*this);
    NotifyDataChange();
}

void TDataSet::First() {
    RequireActive();
    if (view_.empty()) {
        cur_ = -1;
        eof_ = bof_ = true;
        return;
    }
    bof_ = true;
    eof_ = false;
    SetCursor(0);
}

void TDataSet::Next() {
    RequireActive();
    // Eof comes from trying to step past the last row, not from reaching it. With three rows, the
    // third Next after First leaves cur_ at 2 and sets eof_, so a loop until Eof handles the last
    // row as well. No event is raised, since the row is unchanged.
    if (view_.empty() || cur_ >= static_cast<int>(view_.size()) - 1) {
        eof_ = true;
        return;
    }
    bof_ = false;
    eof_ = false;
    SetCursor(cur_ + 1);
}

void TDataSet::Prior() {
    RequireActive();
    if (view_.empty() || cur_ <= 0) {
        bof_ = true;
        return;
    }
    bof_ = false;
    eof_ = false;
    SetCursor(cur_ - 1);
}

void TDataSet::Last() {
    RequireActive();
    if (view_.empty()) {
        cur_ = -1;
        eof_ = bof_ = true;
        return;
    }
    eof_ = true;
    bof_ = view_.size() == 1;
    SetCursor(static_cast<int>(view_.size()) - 1);
}

void TDataSet::SetRecNo(int recNo) {
    // A number outside 1 to the visible row count is ignored without an error.
    if (!Active() || recNo < 1 || recNo > static_cast<int>(view_.size())) return;
    bof_ = eof_ = false;
    SetCursor(recNo - 1);
}

bool TDataSet::Locate(const std::string& keyFields, const Variant& keyValues,
                      LocateOptions options) {
    RequireActive();
    std::vector<TField*> keys;
    for (const auto& k : rtl::SplitString(keyFields, ';'))
        keys.push_back(&FieldByName(rtl::Trim(k)));
    std::vector<Variant> values;
    if (keyValues.IsArray())
        values = keyValues.Items();
    else
        values.push_back(keyValues);
    // Surplus values are ignored; too few would make the loop below read past the end of values.
    if (values.size() < keys.size())
        throw EDatabaseError(Name + ": Locate needs one value for each key field");
    const bool ci = options & loCaseInsensitive, partial = options & loPartialKey;
    // Searches view_, so rows hidden by the filter are not found.
    for (size_t vi = 0; vi < view_.size(); ++vi) {
        const auto& row = rows_[static_cast<size_t>(view_[vi])];
        bool all = true;
        for (size_t k = 0; k < keys.size() && all; ++k) {
            const TField& f = *keys[k];
            const Variant& want = values[k];
            // Calculated values exist for the current row alone, so a calculated key counts as
            // null and matches only a null value.
            Variant have = f.Calculated() ? Variant::Null() : row[static_cast<size_t>(f.slot_)];
            if (have.IsClear() || want.IsClear()) {
                // Null equals null here, unlike in a filter, where a null field fails every
                // comparison.
                all = have.IsClear() && want.IsClear();
            } else if (IsTextType(f.DataType())) {
                std::string a = have.ToString(), b = want.ToString();
                if (ci) {
                    a = rtl::UpperCase(a);
                    b = rtl::UpperCase(b);
                }
                // A partial key compares the start of the stored text: "Smi" finds "Smith", while
                // a stored "Sm" does not match.
                all = partial ? a.compare(0, b.size(), b) == 0 : a == b;
            } else {
                all = have.Equals(want);
            }
        }
        if (all) {
            bof_ = eof_ = false;
            SetCursor(static_cast<int>(vi));
            return true;
        }
    }
    return false;
}

// --- filter ----------------------------------------------------------------

void TDataSet::SetFilter(const std::string& filter) {
    filter_ = filter;
    // Dropping the parsed form makes the next filtered ApplyFilter read the new text. While the
    // dataset is closed or not filtered, a malformed filter is therefore accepted here and raises
    // its error later.
    filterExpr_.reset();
    if (Active() && filtered_) {
        ApplyFilter();
        if (view_.empty()) {
            cur_ = -1;
            eof_ = bof_ = true;
        } else {
            First();
        }
    }
}

void TDataSet::SetFiltered(bool on) {
    filtered_ = on;
    if (Active()) {
        ApplyFilter();
        if (view_.empty()) {
            cur_ = -1;
            eof_ = bof_ = true;
        } else {
            First();
        }
    }
}

bool TDataSet::RowMatchesFilter(const std::vector<Variant>& row) const {
    for (const auto& all : filterExpr_->anyOf) {
        bool ok = true;
        for (const auto& c : all) {
            const Variant& v = row[static_cast<size_t>(c.slot)];
            if (v.IsClear()) {
                // A null value fails the condition whatever the operator, "<>" included.
                ok = false;
                break;
            }
            int cmp;
            try {
                cmp = v.Compare(c.literal);
            } catch (const rtl::Exception&) {
                // A value that cannot be compared with the literal counts as no match instead of
                // stopping the whole filter.
                ok = false;
                break;
            }
            bool r = c.op == "="    ? cmp == 0
                     : c.op == "<>" ? cmp != 0
                     : c.op == "<"  ? cmp < 0
                     : c.op == ">"  ? cmp > 0
                     : c.op == "<=" ? cmp <= 0
                                    : cmp >= 0;
            if (!r) {
                ok = false;
                break;
            }
        }
        if (ok) return true;
    }
    return false;
}

// Rebuilds view_ in the order of rows_; if rows 0 and 2 of three pass, it becomes {0, 2}. The
// cursor is left alone, so the caller must place it again, as cur_ may now lie beyond the view.
void TDataSet::ApplyFilter() {
    view_.clear();
    view_.reserve(rows_.size());
    bool use = filtered_ && !rtl::Trim(filter_).empty();
    if (use && !filterExpr_) {
        FilterParser p{filter_};
        auto expr = std::make_shared<FilterExpr>();
        expr->anyOf.emplace_back();
        while (true) {
            FilterExpr::Cond c;
            c.field = p.Name();
            c.op = p.Op();
            c.literal = p.Literal();
            expr->anyOf.back().push_back(std::move(c));
            if (p.Word("AND")) continue;
            if (p.Word("OR")) {
                expr->anyOf.emplace_back();
                continue;
            }
            p.Blank();
            if (p.i != filter_.size()) p.Fail("unexpected text");
            break;
        }
        // Stored only after the whole text has parsed, so a syntax error leaves no partial
        // expression behind.
        filterExpr_ = expr;
    }
    if (use) {
        // Slots are looked up on each run, not just after parsing, because fields made from the
        // columns are rebuilt at every open and may get other slots.
        for (auto& all : filterExpr_->anyOf)
            for (auto& c : all) {
                TField& f = FieldByName(c.field);
                if (f.Calculated())
                    throw EDatabaseError(Name + ": cannot filter on a calculated field");
                c.slot = f.slot_;
            }
    }
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!use || RowMatchesFilter(rows_[i])) view_.push_back(static_cast<int>(i));
}

// --- calculated fields -----------------------------------------------------

void TDataSet::CalculateFields() {
    // Cleared first, so a field the handler leaves unset reads as null and not as the previous
    // row's value.
    std::fill(calc_.begin(), calc_.end(), Variant::Null());
    if (!OnCalcFields || cur_ < 0) return;
    // In this state SetCurrentValue accepts calculated fields and refuses data fields, while
    // CurrentValue reads data from the stored row. The handler must not move the cursor, since
    // SetCursor would call it again.
    rtl::ScopedValue calculating(state_, DataSetState::CalcFields);
    OnCalcFields(*this);
}

const Variant& TDataSet::CurrentValue(const TField& f) const {
    static const Variant null = Variant::Null();
    if (f.Calculated())
        return f.slot_ < static_cast<int>(calc_.size()) ? calc_[static_cast<size_t>(f.slot_)]
                                                        : null;
    // While editing, reads come from the pending copy, so a value just set is seen before Post.
    if (state_ == DataSetState::Insert || state_ == DataSetState::Edit)
        return edit_[static_cast<size_t>(f.slot_)];
    if (cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return null;
    return rows_[static_cast<size_t>(view_[static_cast<size_t>(cur_)])]
                [static_cast<size_t>(f.slot_)];
}

const Variant& TDataSet::RowValue(int recNo, const TField& f) const {
    static const Variant null = Variant::Null();
    // A slot number means something only in the field's own dataset, hence the owner check. During
    // an edit the result is still the stored value, not the pending one.
    if (!Active() || f.Calculated() || f.dataset_ != this || recNo < 1 ||
        recNo > static_cast<int>(view_.size()))
        return null;
    const auto& row = rows_[static_cast<size_t>(view_[static_cast<size_t>(recNo - 1)])];
    return f.slot_ < static_cast<int>(row.size()) ? row[static_cast<size_t>(f.slot_)] : null;
}

void TDataSet::SetCurrentValue(TField& f, const Variant& v) {
    if (f.Calculated()) {
        if (state_ != DataSetState::CalcFields && state_ != DataSetState::Insert &&
            state_ != DataSetState::Edit)
            throw EDatabaseError(Name + ": Field '" + f.FieldName() + "' cannot be modified");
        if (f.slot_ >= static_cast<int>(calc_.size()))
            calc_.resize(static_cast<size_t>(f.slot_) + 1);
        // Kept outside the row: Post does not store it, and the next CalculateFields clears it.
        calc_[static_cast<size_t>(f.slot_)] = f.Coerce(v);
        return;
    }
    if (state_ != DataSetState::Insert && state_ != DataSetState::Edit)
        throw EDatabaseError(Name + ": Dataset not in edit or insert mode");
    if (f.ReadOnly)
        throw EDatabaseError(Name + ": Field '" + f.FieldName() + "' cannot be modified");
    edit_[static_cast<size_t>(f.slot_)] = f.Coerce(v);
    // Passing the field tells the sources that one value changed; a row change passes nullptr.
    NotifyDataChange(&f);
}

// --- editing ---------------------------------------------------------------

void TDataSet::Append() {
    RequireActive();
    if (state_ == DataSetState::Insert || state_ == DataSetState::Edit) Post();
    // The new row lives in edit_ alone until Post, and cur_ keeps its place, so Cancel has nothing
    // to remove from rows_.
    edit_.assign(static_cast<size_t>(dataSlots_), Variant::Null());
    state_ = DataSetState::Insert;
}

void TDataSet::Edit() {
    if (!Active() || cur_ < 0) throw EDatabaseError(Name + ": No current record to edit");
    // Works on a copy, so the stored row stays intact until Post and Cancel just discards the
    // copy.
    edit_ = rows_[static_cast<size_t>(view_[static_cast<size_t>(cur_)])];
    state_ = DataSetState::Edit;
}

void TDataSet::Post() {
    if (state_ != DataSetState::Insert && state_ != DataSetState::Edit)
        throw EDatabaseError(Name + ": Dataset not in edit or insert mode");
    // Checked before anything changes, so after this error the dataset is still in edit or insert
    // mode and the value can be filled in.
    for (const auto& f : fields_)
        if (!f->Calculated() && f->Required && edit_[static_cast<size_t>(f->slot_)].IsClear())
            throw EDatabaseError("Field '" + f->FieldName() + "' must have a value");
    int target;
    if (state_ == DataSetState::Insert) {
        rows_.push_back(std::move(edit_));
        // Remembered as an index into rows_, because positions in view_ may shift when the filter
        // runs again.
        target = static_cast<int>(rows_.size()) - 1;
    } else {
        target = view_[static_cast<size_t>(cur_)];
        rows_[static_cast<size_t>(target)] = std::move(edit_);
    }
    edit_.clear();
    // Must precede SetCursor: in edit mode CurrentValue would read edit_, which is now empty.
    state_ = DataSetState::Browse;
    ApplyFilter();
    // The posted row may no longer pass the filter; the cursor then goes to the first visible row.
    // If row 4 was posted and view_ is {1, 4}, the cursor becomes 1 and RecNo 2.
    auto it = std::find(view_.begin(), view_.end(), target);
    bof_ = eof_ = false;
    if (it != view_.end())
        SetCursor(static_cast<int>(it - view_.begin()));
    else if (!view_.empty())
        SetCursor(0);
    else {
        cur_ = -1;
        eof_ = bof_ = true;
        NotifyDataChange();
    }
}

void TDataSet::Cancel() {
    if (state_ == DataSetState::Insert || state_ == DataSetState::Edit) {
        edit_.clear();
        state_ = DataSetState::Browse;
        NotifyDataChange();
    }
}

void TDataSet::Delete() {
    if (!Active() || cur_ < 0) throw EDatabaseError(Name + ": No current record to delete");
    // Removing a row shifts the indices of the later ones, so view_ is stale until ApplyFilter has
    // run.
    rows_.erase(rows_.begin() + view_[static_cast<size_t>(cur_)]);
    int keep = cur_;
    ApplyFilter();
    if (view_.empty()) {
        cur_ = -1;
        eof_ = bof_ = true;
        NotifyDataChange();
    } else {
        // The following row moves into the freed position. Deleting the last of three gives min(2,
        // 1) = 1, the new last row.
        SetCursor(std::min(keep, static_cast<int>(view_.size()) - 1));
    }
}

// The dataset stays open and keeps its fields and filter.
void TDataSet::EmptyDataSet() {
    if (!Active()) return;
    rows_.clear();
    view_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    NotifyDataChange();
}

// --- data sources ----------------------------------------------------------

void TDataSet::AttachDataSource(TDataSource* ds) {
    // A source is listed once, so attaching it twice does not double its notifications.
    if (std::find(sources_.begin(), sources_.end(), ds) == sources_.end()) sources_.push_back(ds);
}

void TDataSet::DetachDataSource(TDataSource* ds) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), ds), sources_.end());
}

void TDataSet::NotifyDataChange(TField* field) {
    // Handlers may attach or detach sources while being called, so the loop runs over a copy.
    for (TDataSource* ds : std::vector<TDataSource*>(sources_))
        ds->DataChange(field);
}

void TDataSet::NotifyActiveChange() {
    for (TDataSource* ds : std::vector<TDataSource*>(sources_))
        ds->ActiveChange();
}

} // namespace data
