#pragma once
// A read-only edit that shows one field of the current row of a data source.
#include <QLineEdit>
#include <string>

#include "platform/ui/datalink.h"

namespace ui {

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    TDBEdit(QWidget* parent, const QString& name);
    void SetDataSource(data::TDataSource* ds);
    data::TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataField(const std::string& field);
    const std::string& DataField() const { return field_; }
    std::string Text() const { return text().toStdString(); }

private:
    void Refresh();
    TControlDataLink link_;
    std::string field_;
};

} // namespace ui
