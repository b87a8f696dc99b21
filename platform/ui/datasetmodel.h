#pragma once
// A Qt table model over the dataset of a data source: one column per
// visible field (header: its display label), one row per record. The rows
// are read once when the dataset opens or its row count changes, so that
// painting never moves the dataset's cursor.
#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

#include "platform/ui/datalink.h"

namespace data {
class TField;
}

namespace ui {

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(QObject* parent = nullptr);
    void SetDataSource(data::TDataSource* ds);
    data::TDataSource* DataSource() const { return link_.DataSource(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // The dataset's current row, 0-based; -1 when it has none.
    int CurrentRow() const { return current_; }
    // Moves the dataset's cursor to the row.
    void SetCurrentRow(int row);
    // Reads the rows again.
    void Reload();
    // Reads the column headers again from the fields' display labels.
    void RefreshLabels();
    // The grid's columns: one per visible field, in field order.
    int ColumnCount() const;
    // EListError outside 0..ColumnCount-1.
    const std::string& ColumnFieldName(int column) const;

signals:
    void currentRowChanged(int row);

private:
    void Changed();
    struct Column {
        QString label;
        bool numeric;
        std::string fieldName;
    };
    TControlDataLink link_;
    std::vector<Column> columns_;
    std::vector<std::vector<QString>> rows_;
    int current_ = -1;
    bool reading_ = false;
};

} // namespace ui
