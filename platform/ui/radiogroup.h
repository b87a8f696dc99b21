#pragma once
// A group of radio buttons with an item index (-1: none chosen), drawn and
// laid out as the platform's radio groups are: the caption sits on the top
// frame line, and the items stand in columns that share the client area
// below the caption evenly, whatever the group's size.
#include <QStringList>
#include <vector>

#include "platform/ui/events.h"
#include "platform/ui/groupbox.h"

class QRadioButton;
class QButtonGroup;

namespace ui {

class TRadioGroup : public TGroupBox {
    Q_OBJECT
    Q_PROPERTY(int itemIndex READ ItemIndex WRITE SetItemIndex)
public:
    TRadioGroup(QWidget* parent, const QString& name, const QString& caption = {});

    void SetItems(const QStringList& items);
    QStringList Items() const { return items_; }
    void SetColumns(int columns);
    int Columns() const { return columns_; }

    int ItemIndex() const { return index_; }
    // A code assignment: selects the button, fires no OnClick.
    void SetItemIndex(int i);

    // A click on an item (by the user) sets the index, then fires OnClick.
    TNotifyEvent OnClick;

    QRadioButton* Button(int i) const;
    // The user's choice for the host's script: an item caption, or its index
    // when no caption matches. False when nothing matches or it is disabled.
    Q_INVOKABLE bool userChoose(const QString& item);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Arrange();
    QStringList items_;
    std::vector<QRadioButton*> buttons_;
    QButtonGroup* group_;
    int columns_ = 1;
    int index_ = -1;
};

} // namespace ui
