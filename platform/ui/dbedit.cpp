/*
 * Keeps the edit's text equal to the field's current value: link notifications and a new field
 * name all lead to Refresh.
 */
#include "platform/ui/dbedit.h"

#include "platform/data/dataset.h"
#include "platform/data/field.h"

namespace ui {

TDBEdit::TDBEdit(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    setReadOnly(true);
    link_.OnActiveChanged = [this] { Refresh(); };
    link_.OnDataChanged = [this] { Refresh(); };
}

void TDBEdit::SetDataSource(data::TDataSource* ds) {
    link_.SetDataSource(ds);
}

void TDBEdit::SetDataField(const std::string& field) {
    field_ = field;
    Refresh();
}

void TDBEdit::Refresh() {
    QString t;
    // The text becomes empty when no dataset is active, the field is not found or there are no
    // rows.
    if (data::TDataSet* ds = link_.ActiveDataSet()) {
        if (data::TField* f = ds->FindField(field_); f && !ds->IsEmpty())
            t = QString::fromStdString(f->AsString());
    }
    // Setting the same text again would reset the caret and selection.
    if (t == text()) return;
    setText(t);
    setCursorPosition(0); // shown from its start, as a text set by code
}

} // namespace ui
