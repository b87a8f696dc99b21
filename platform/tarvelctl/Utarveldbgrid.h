#pragma once
// A read-only data grid over a data source: alternating row colours and a
// colour for the focused row; the selected row follows the dataset's cursor
// and a click moves the cursor.
#include <QTableView>

#include "platform/ui/colors.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/events.h"

namespace tarvelctl {

class TTarvelDBgrid : public QTableView {
    Q_OBJECT
public:
    TTarvelDBgrid(QWidget* parent, const QString& name);
    void SetDataSource(data::TDataSource* ds);
    ui::TDataSetModel* Model() const { return model_; }

    ui::TColor ColorFilaA = ui::clWhite;
    ui::TColor ColorFilaB = ui::clInfoBk;
    ui::TColor ColorFoco = ui::clHighlight;

    // The background a row is painted with.
    ui::TColor ColorDeFila(int row) const;

    // Every column but the last as wide as its header and texts, the last
    // taking what is left of the grid's width; laid out anew whenever the
    // rows are read again. Off: every column the header's default width.
    void SetFitColumns(bool on);

    ui::TNotifyEvent OnDblClick;

protected:
    // A change of size lays the columns out anew, headers included: the
    // lookup dialog gives the fields their titles after the list opens and
    // then resizes the grid.
    void resizeEvent(QResizeEvent* e) override;

private:
    void LayOutColumns();
    ui::TDataSetModel* model_;
    bool fitColumns_ = false;
};

} // namespace tarvelctl
