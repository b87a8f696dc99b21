#pragma once
// The dataset: fields over a list of records with a cursor, as the module's
// code and the data-bound controls use it. Subclasses only fetch rows
// (in-memory, remote through the application server, direct query).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/field.h"
#include "platform/rtl/variant.h"

namespace sql {
struct ResultSet;
}

namespace data {

class TComponentOwner;
class TDataSource;

enum class DataSetState : uint8_t { Inactive, Browse, Edit, Insert, CalcFields };

enum LocateOption : unsigned { loCaseInsensitive = 1u, loPartialKey = 2u };
using LocateOptions = unsigned;

class TDataSet {
public:
    explicit TDataSet(std::string name = {});
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    std::string Name; // component name, used in messages
    // The data module or form that holds the dataset; nullptr when none.
    TComponentOwner* Owner = nullptr;

    // --- fields ----------------------------------------------------------
    // Persistent fields are declared before the dataset opens; without them
    // the fields are made from the columns that come back, and are dropped at
    // close.
    TField& AddField(const std::string& fieldName, FieldType type, int size = 0,
                     FieldKind kind = FieldKind::Data);
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int i) const;                           // EListError outside the list
    TField* FindField(const std::string& fieldName) const; // ignoring case
    // EDatabaseError "<Name>: Field '<name>' not found".
    TField& FieldByName(const std::string& fieldName) const;

    // --- state and cursor ------------------------------------------------
    bool Active() const { return state_ != DataSetState::Inactive; }
    DataSetState State() const { return state_; }
    void Open();
    void Close();
    void Refresh();

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    int RecordCount() const; // rows visible through the filter
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const { return cur_ < 0 ? 0 : cur_ + 1; } // 1-based
    void SetRecNo(int recNo);

    // Moves to the first row whose key fields ("a;b") equal the values (one
    // value, or an array with one per key). Text fields honour the options;
    // other fields compare as variants. The cursor stays when nothing matches.
    bool Locate(const std::string& keyFields, const rtl::Variant& keyValues,
                LocateOptions options = 0);

    // A filter of simple comparisons: "field op literal" joined by AND / OR,
    // op one of = <> < > <= >=, a literal a number or a quoted text.
    const std::string& Filter() const { return filter_; }
    void SetFilter(const std::string& filter);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on);

    // --- editing (in-memory datasets) ------------------------------------
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void EmptyDataSet();

    // --- events ----------------------------------------------------------
    std::function<void(TDataSet&)> BeforeOpen;
    std::function<void(TDataSet&)> AfterOpen;
    std::function<void(TDataSet&)> AfterClose;
    std::function<void(TDataSet&)> AfterScroll;
    std::function<void(TDataSet&)> OnCalcFields;

    // Data sources showing this dataset; maintained by TDataSource.
    void AttachDataSource(TDataSource* ds);
    void DetachDataSource(TDataSource* ds);

    // Value of a field in the current row (used by TField).
    const rtl::Variant& CurrentValue(const TField& f) const;
    void SetCurrentValue(TField& f, const rtl::Variant& v);

    // Rows of the dataset as loaded (all, regardless of the filter).
    int RawRowCount() const { return static_cast<int>(rows_.size()); }
    // The stored value of a data field in a visible row (1-based, as RecNo),
    // read without moving the cursor: no scroll, no data-change event. Null
    // outside the rows and for a calculated field.
    const rtl::Variant& RowValue(int recNo, const TField& f) const;

protected:
    // Fetches the rows; called by Open. Fill the dataset with LoadResult.
    virtual void DoOpen() = 0;
    virtual void DoClose() {}
    // Binds the fields to the columns (declared fields by name, or new fields
    // from the columns) and takes the rows.
    void LoadResult(sql::ResultSet&& result);
    // For in-memory datasets: fields are the declared ones, rows start empty.
    void LoadEmpty();
    // Drops every field (the dataset must be closed).
    void ClearFields();

private:
    // EDatabaseError for an operation that needs an open dataset.
    void RequireActive() const;
    // Closed: no rows, no cursor, and no fields but the declared ones.
    void ForgetRows();
    void ApplyFilter();
    void SetCursor(int viewIndex);
    void CalculateFields();
    void NotifyDataChange(TField* field = nullptr);
    void NotifyActiveChange();
    bool RowMatchesFilter(const std::vector<rtl::Variant>& row) const;

    std::vector<std::unique_ptr<TField>> fields_;
    bool persistent_ = false;
    int dataSlots_ = 0;
    int calcSlots_ = 0;
    std::vector<std::vector<rtl::Variant>> rows_;
    std::vector<int> view_; // indices into rows_ that pass the filter
    int cur_ = -1;          // index into view_
    bool eof_ = true;
    bool bof_ = true;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<rtl::Variant> calc_;
    std::vector<rtl::Variant> edit_;
    std::string filter_;
    bool filtered_ = false;
    struct FilterExpr;
    std::shared_ptr<FilterExpr> filterExpr_;
    std::vector<TDataSource*> sources_;
};

} // namespace data
