/*
 * Copies the visible fields of the linked dataset into memory as strings and serves them to Qt
 * views as a table. A change of source or active state, or a different record count, rebuilds the
 * copy; otherwise a data notification only updates the current row. Dataset records count from 1
 * and model rows from 0, so the code shifts by one wherever they meet.
 */
#include "platform/ui/datasetmodel.h"

#include "platform/rtl/exceptions.h"

#include "platform/data/dataset.h"
#include "platform/data/field.h"

namespace ui {

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {
    link_.OnActiveChanged = [this] { Reload(); };
    link_.OnDataChanged = [this] { Changed(); };
}

void TDataSetModel::SetDataSource(data::TDataSource* ds) {
    link_.SetDataSource(ds);
}

void TDataSetModel::Reload() {
    // Walking the dataset below moves its cursor, and notifications from that would start a second
    // reset inside this one; Changed makes the same test.
    if (reading_) return;
    reading_ = true;
    beginResetModel();
    columns_.clear();
    rows_.clear();
    current_ = -1;
    if (data::TDataSet* ds = link_.ActiveDataSet()) {
        std::vector<data::TField*> visible;
        for (int i = 0; i < ds->FieldCount(); ++i) {
            data::TField& f = ds->Fields(i);
            if (!f.Visible) continue;
            visible.push_back(&f);
            columns_.push_back(
                {QString::fromStdString(f.Label()),
                 data::IsIntegerType(f.DataType()) || data::IsFloatType(f.DataType()),
                 f.FieldName()});
        }
        // The walk ends past the last record, so the position is remembered here and restored
        // afterwards.
        const int keep = ds->RecNo();
        rows_.reserve(static_cast<size_t>(ds->RecordCount()));
        for (ds->First(); !ds->Eof(); ds->Next()) {
            std::vector<QString> row;
            row.reserve(visible.size());
            for (data::TField* f : visible)
                row.push_back(QString::fromStdString(f->AsString()));
            rows_.push_back(std::move(row));
        }
        if (keep > 0) ds->SetRecNo(keep);
        // Record 3 becomes row 2; with no rows the current row is -1.
        current_ = rows_.empty() ? -1 : ds->RecNo() - 1;
    }
    endResetModel();
    // Cleared before the signal, so that a listener that moves the dataset is followed normally.
    reading_ = false;
    // Sent even when the row number is unchanged, because a model reset makes views drop their
    // current index.
    emit currentRowChanged(current_);
}

void TDataSetModel::RefreshLabels() {
    data::TDataSet* ds = link_.ActiveDataSet();
    if (!ds) return;
    size_t c = 0;
    for (int i = 0; i < ds->FieldCount() && c < columns_.size(); ++i) {
        const data::TField& f = ds->Fields(i);
        // The counter c advances on visible fields only: if field 0 is hidden, field 1 is column
        // 0. The match holds while visibility is as it was at the last Reload.
        if (f.Visible) columns_[c++].label = QString::fromStdString(f.Label());
    }
    // The last section is inclusive, so without columns the range would end at -1.
    if (!columns_.empty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(columns_.size()) - 1);
}

void TDataSetModel::Changed() {
    if (reading_) return;
    data::TDataSet* ds = link_.ActiveDataSet();
    // A different count means the copied rows no longer line up with the records, and a closed
    // dataset must empty the table.
    if (!ds || ds->RecordCount() != static_cast<int>(rows_.size())) {
        Reload();
        return;
    }
    const int row = ds->IsEmpty() ? -1 : ds->RecNo() - 1;
    if (row != current_) {
        // Stored before the signal, so a listener that causes another notification for the same
        // row does not trigger it again.
        current_ = row;
        emit currentRowChanged(current_);
    }
}

void TDataSetModel::SetCurrentRow(int row) {
    data::TDataSet* ds = link_.ActiveDataSet();
    if (!ds || row < 0 || row >= static_cast<int>(rows_.size())) return;
    // current_ is left alone here; Changed updates it when the dataset reports the move.
    if (ds->RecNo() != row + 1) ds->SetRecNo(row + 1);
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent must give 0 or views would treat cells as tree
    // nodes.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) ||
        index.column() >= static_cast<int>(columns_.size()))
        return {};
    const auto r = static_cast<size_t>(index.row());
    const auto c = static_cast<size_t>(index.column());
    if (role == Qt::DisplayRole) return rows_[r][c];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (columns_[c].numeric ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) {
        if (section < 0 || section >= static_cast<int>(columns_.size())) return {};
        return columns_[static_cast<size_t>(section)].label;
    }
    return {};
}

} // namespace ui

namespace ui {

int TDataSetModel::ColumnCount() const { return static_cast<int>(columns_.size()); }

const std::string& TDataSetModel::ColumnFieldName(int column) const {
    // Raises for a bad column, unlike headerData, which answers Qt with an empty value.
    if (column < 0 || column >= ColumnCount())
        throw rtl::EListError("List index out of bounds (" + std::to_string(column) + ")");
    return columns_[static_cast<size_t>(column)].fieldName;
}

} // namespace ui
