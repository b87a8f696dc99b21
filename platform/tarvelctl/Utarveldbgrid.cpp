#include "platform/tarvelctl/Utarveldbgrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tarvelctl {

namespace {
class RowColourDelegate : public QStyledItemDelegate {
public:
    explicit RowColourDelegate(TTarvelDBgrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        const QColor bg = ui::ColorFromNumber(grid_->ColorDeFila(index.row()));
        p->fillRect(o.rect, bg);
        // Without the selected state the style does not paint its own highlight over the row's
        // colour.
        o.state &= ~QStyle::State_Selected;
        o.backgroundBrush = bg;
        if (index.row() == grid_->Model()->CurrentRow())
            o.palette.setColor(QPalette::Text, ui::ColorFromNumber(ui::clHighlightText));
        QStyledItemDelegate::paint(p, o, index);
    }

private:
    TTarvelDBgrid* grid_;
};
} // namespace

TTarvelDBgrid::TTarvelDBgrid(QWidget* parent, const QString& name)
    : QTableView(parent), model_(new ui::TDataSetModel(this)) {
    setObjectName(name);
    setModel(model_);
    setItemDelegate(new RowColourDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(18);
    connect(model_, &ui::TDataSetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0) selectRow(row);
        viewport()->update();
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { LayOutColumns(); });
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& i) { ui::Guard([&] { model_->SetCurrentRow(i.row()); }); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        ui::Guard([&] { model_->SetCurrentRow(i.row()); });
        ui::Fire(OnDblClick, this);
    });
}

void TTarvelDBgrid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    model_->RefreshLabels();
}

void TTarvelDBgrid::SetFitColumns(bool on) {
    fitColumns_ = on;
    horizontalHeader()->setStretchLastSection(on);
    LayOutColumns();
}

void TTarvelDBgrid::LayOutColumns() {
    if (!fitColumns_) return;
    // The header stretches the last column over the rest of the width.
    for (int c = 0; c + 1 < model_->columnCount(); ++c)
        resizeColumnToContents(c);
}

void TTarvelDBgrid::SetDataSource(data::TDataSource* ds) {
    model_->SetDataSource(ds);
}

// The current row's colour comes before the alternation; otherwise row 0 gets ColorFilaA, row 1
// ColorFilaB.
ui::TColor TTarvelDBgrid::ColorDeFila(int row) const {
    if (row == model_->CurrentRow()) return ColorFoco;
    return row % 2 == 0 ? ColorFilaA : ColorFilaB;
}

} // namespace tarvelctl
