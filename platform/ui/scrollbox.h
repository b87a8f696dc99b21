#pragma once
// A scroll box: its content keeps the size the form gives it, and the box
// shows a scroll bar on each side where it is smaller than that content,
// as soon as its size changes.
#include <QScrollArea>

namespace ui {

class TScrollBox : public QScrollArea {
    Q_OBJECT
public:
    TScrollBox(QWidget* parent, const QString& name);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ShowBars();
};

} // namespace ui
