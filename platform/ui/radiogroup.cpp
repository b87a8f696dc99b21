/*
 * Keeps a row of radio buttons, their captions and one chosen index in step, and lays the buttons
 * out in columns. A click reaches index_ and then OnClick through the button group's signal, while
 * SetItemIndex sets the same state from code without that signal. SetItems, SetColumns, a resize
 * and a font change all end in Arrange, which computes the geometry from scratch.
 */
#include "platform/ui/radiogroup.h"

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>

namespace ui {

TRadioGroup::TRadioGroup(QWidget* parent, const QString& name, const QString& caption)
    : TGroupBox(parent, name, caption), group_(new QButtonGroup(this)) {
    group_->setExclusive(true);
    // idClicked comes from a real click or from click(), not from setChecked, so SetItemIndex
    // stays silent. The index is stored first, so that an OnClick handler reads the new one.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        index_ = id;
        Fire(OnClick, this);
    });
}

void TRadioGroup::SetItems(const QStringList& items) {
    for (QRadioButton* b : buttons_)
        delete b;
    buttons_.clear();
    items_ = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + "_" + QString::number(i));
        group_->addButton(b, i);
        buttons_.push_back(b);
        b->show();
    }
    if (index_ >= static_cast<int>(buttons_.size())) index_ = -1;
    // The new buttons start unchecked, so an index that is still in range has to be applied to
    // them again.
    SetItemIndex(index_);
    Arrange();
}

void TRadioGroup::SetColumns(int columns) {
    columns_ = columns < 1 ? 1 : columns;
    Arrange();
}

void TRadioGroup::SetItemIndex(int i) {
    if (i < -1 || i >= static_cast<int>(buttons_.size())) i = -1;
    index_ = i;
    if (i >= 0) {
        buttons_[static_cast<size_t>(i)]->setChecked(true);
    } else if (QAbstractButton* c = group_->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that one step.
        group_->setExclusive(false);
        c->setChecked(false);
        group_->setExclusive(true);
    }
}

QRadioButton* TRadioGroup::Button(int i) const {
    if (i < 0 || i >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<size_t>(i)];
}

bool TRadioGroup::userChoose(const QString& item) {
    // Captions win over numbers: with an item captioned "2", the text "2" picks that item, not
    // index 2.
    int i = items_.indexOf(item);
    if (i < 0) {
        bool ok = false;
        i = item.toInt(&ok);
        if (!ok) i = -1;
    }
    QRadioButton* b = Button(i);
    if (!b || !isEnabled() || !b->isEnabled()) return false;
    b->click();
    return true;
}

void TRadioGroup::resizeEvent(QResizeEvent* e) {
    TGroupBox::resizeEvent(e);
    Arrange();
}

void TRadioGroup::changeEvent(QEvent* e) {
    TGroupBox::changeEvent(e);
    // The caption's height decides where the rows start.
    if (e->type() == QEvent::FontChange) Arrange();
}

// Items run down the first column, then the next, like the platform's
// radio groups. The rows share the client area's height evenly (what does
// not divide goes half above the first row), the columns share the width.
void TRadioGroup::Arrange() {
    const int n = static_cast<int>(buttons_.size());
    if (n == 0) return;
    // Rounded up: 5 items in 2 columns give 3 rows, and item 4 lands in column 1, row 1.
    const int rows = (n + columns_ - 1) / columns_;
    const QRect client = ClientRect();
    const int rowHeight = client.height() / rows;
    const int top = client.top() + (client.height() % rows) / 2;
    const int left = 8;
    const int colWidth = std::max(0, (width() - left - 2) / columns_);
    for (int i = 0; i < n; ++i) {
        const int col = i / rows;
        const int row = i % rows;
        const int x = left + col * colWidth;
        buttons_[static_cast<size_t>(i)]->setGeometry(
            x, top + row * rowHeight, std::max(0, std::min(colWidth, client.right() + 1 - x)),
            rowHeight);
    }
}

} // namespace ui
