#pragma once
// A combo box in the platform's two styles: an editable drop-down whose item
// index stays -1 while it shows a text that was typed or set (the months
// combo starts showing "12" with no item chosen), and a drop-down list.
#include <QComboBox>
#include <string>

#include "platform/ui/colors.h"
#include "platform/ui/events.h"

namespace ui {

enum class TComboStyle { DropDown, DropDownList };

class TComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int itemIndex READ ItemIndex WRITE SetItemIndex)
public:
    TComboBox(QWidget* parent, const QString& name, TComboStyle style = TComboStyle::DropDown);

    void SetItems(const QStringList& items);
    QStringList Items() const;
    void ClearItems();
    void AddItem(const QString& item);

    int ItemIndex() const { return currentIndex(); }
    // A code assignment; fires no OnChange.
    void SetItemIndex(int i);
    std::string Text() const { return currentText().toStdString(); }
    // Shows the text; the item index becomes that of an item with exactly
    // this text in a drop-down list, and -1 in an editable combo.
    void SetText(const QString& t);
    void SetDropDownCount(int n) { setMaxVisibleItems(n); }
    void SetColor(TColor c) { ui::SetColor(this, c); }

    // The user's changes: typing, or choosing an item from the list.
    TNotifyEvent OnChange;
    // A click on an item of the list.
    TNotifyEvent OnClick;

    // For the host's script: an item caption, or its index when no caption
    // matches; in an editable combo any other text is typed in.
    Q_INVOKABLE bool userChoose(const QString& item);
    Q_INVOKABLE bool userSetText(const QString& text);
};

} // namespace ui
