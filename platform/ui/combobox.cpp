/*
 * Keeps code assignments apart from the user's changes in a combo box. The setters block the
 * combo's signals, while typing and list choices reach OnChange, and OnClick for a choice. The two
 * user methods let a script take those same user paths.
 */
#include "platform/ui/combobox.h"

#include <QLineEdit>

namespace ui {

TComboBox::TComboBox(QWidget* parent, const QString& name, TComboStyle style) : QComboBox(parent) {
    setObjectName(name);
    setEditable(style == TComboStyle::DropDown);
    setInsertPolicy(QComboBox::NoInsert);
    if (isEditable()) {
        // Completion would pick an item behind the user's back.
        setCompleter(nullptr);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Fire(OnChange, this); });
    }
    connect(this, &QComboBox::activated, this, [this] {
        Fire(OnChange, this);
        Fire(OnClick, this);
    });
}

void TComboBox::SetItems(const QStringList& items) {
    const QString text = currentText();
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    // In an editable combo the shown text outlives the change of list, with no item chosen.
    if (isEditable()) {
        setCurrentIndex(-1);
        setEditText(text);
    }
}

QStringList TComboBox::Items() const {
    QStringList r;
    for (int i = 0; i < count(); ++i)
        r << itemText(i);
    return r;
}

void TComboBox::ClearItems() {
    const QSignalBlocker block(this);
    clear();
}

void TComboBox::AddItem(const QString& item) {
    const QSignalBlocker block(this);
    const bool wasEmpty = count() == 0;
    addItem(item);
    // Adding the first item must not choose it: the index stays -1.
    if (wasEmpty) setCurrentIndex(-1);
}

void TComboBox::SetItemIndex(int i) {
    const QSignalBlocker block(this);
    setCurrentIndex(i < -1 || i >= count() ? -1 : i);
}

void TComboBox::SetText(const QString& t) {
    const QSignalBlocker block(this);
    if (isEditable()) {
        setCurrentIndex(-1);
        setEditText(t);
    } else {
        // Without an exact match findText gives -1, which leaves the list with nothing chosen.
        setCurrentIndex(findText(t, Qt::MatchExactly));
    }
}

bool TComboBox::userChoose(const QString& item) {
    if (!isEnabled()) return false;
    int i = findText(item, Qt::MatchExactly);
    if (i < 0) {
        bool ok = false;
        // The caption wins over the index: with items "1" to "12", "12" picks the caption at index
        // 11, while "0" matches none and picks index 0.
        i = item.toInt(&ok);
        if (!ok || i < 0 || i >= count()) i = -1;
    }
    // The isEditable test also stops endless recursion, since userSetText passes a list's text
    // back here.
    if (i < 0) return isEditable() && userSetText(item);
    setCurrentIndex(i);
    // setCurrentIndex does not emit activated, so it is emitted here to run the constructor's
    // handler.
    emit activated(i);
    return true;
}

bool TComboBox::userSetText(const QString& text) {
    if (!isEnabled() || !isEditable()) return userChoose(text);
    {
        // The block ends with this scope, so OnChange runs with signals working again.
        const QSignalBlocker block(this);
        setCurrentIndex(-1);
        setEditText(text);
    }
    Fire(OnChange, this);
    return true;
}

} // namespace ui
