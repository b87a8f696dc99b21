#include "platform/ui/scrollbox.h"

#include <QEvent>
#include <QScrollBar>

namespace ui {

TScrollBox::TScrollBox(QWidget* parent, const QString& name) : QScrollArea(parent) {
    setObjectName(name);
    setWidgetResizable(false);
}

void TScrollBox::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    ShowBars();
}

bool TScrollBox::eventFilter(QObject* o, QEvent* e) {
    const bool r = QScrollArea::eventFilter(o, e);
    if (o == widget() && e->type() == QEvent::Resize) ShowBars();
    return r;
}

// Qt sets the bars' ranges at once but shows or hides the bars only from
// the event loop (a queued reaction to the range change), so a window
// resized and then captured or measured before the loop runs would show
// its content cut with no bars. Setting the policy lays the bars out now.
void TScrollBox::ShowBars() {
    setHorizontalScrollBarPolicy(horizontalScrollBarPolicy());
    setVerticalScrollBarPolicy(verticalScrollBarPolicy());
}

} // namespace ui
