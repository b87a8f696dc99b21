/*
 * Sends each message through Show, which hands it to the installed handler or else runs a modal
 * QMessageBox and turns the clicked Qt button into a modal result. The handler and the window
 * title are shared by the whole process. MessageRecorder installs a handler for its own lifetime,
 * then puts the earlier one back.
 */
#include "platform/ui/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/modal.h"

namespace ui {

namespace {
// Built at first use, so a message shown during another file's static initialisation still finds
// it.
MessageHandler& Handler() {
    static MessageHandler h;
    return h;
}
std::string& Title() {
    static std::string t = "Tarvel";
    return t;
}

int Show(const MessageRequest& r) {
    if (Handler()) return Handler()(r);
    // A message box needs a QApplication; with none, or just a QCoreApplication, the answer is
    // mrOk whatever buttons were requested.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return mrOk;
    QMessageBox box;
    box.setObjectName(QString::fromStdString(r.kind));
    box.setWindowTitle(QString::fromStdString(Title()));
    box.setText(QString::fromStdString(r.text));
    switch (r.type) {
    case TMsgDlgType::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case TMsgDlgType::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case TMsgDlgType::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case TMsgDlgType::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case TMsgDlgType::Custom:
        break;
    }
    struct B {
        TMsgDlgBtn flag;
        QMessageBox::StandardButton qt;
        int result;
    };
    static const B kButtons[] = {
        {mbYes, QMessageBox::Yes, mrYes},
        {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort},
        {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
    };
    QMessageBox::StandardButtons qtButtons;
    for (const B& b : kButtons)
        if (r.buttons & b.flag) qtButtons |= b.qt;
    // A request with no button from the table still gets OK, which the loop below maps to mrOk.
    if (!qtButtons) qtButtons = QMessageBox::Ok;
    box.setStandardButtons(qtButtons);
    const int clicked = RunModal(box);
    for (const B& b : kButtons)
        if (clicked == b.qt) return b.result;
    return (r.buttons & mbCancel) ? mrCancel : mrNone;
}
} // namespace

MessageHandler SetMessageHandler(MessageHandler h) {
    MessageHandler old = std::move(Handler());
    Handler() = std::move(h);
    return old;
}

void SetMessageTitle(const std::string& title) {
    Title() = title;
}

void ShowMessage(const std::string& text) {
    Show({"ShowMessage", TMsgDlgType::Custom, text, mbOK});
}

void ShowError(const std::string& text) {
    Show({"ErrorMessage", TMsgDlgType::Error, text, mbOK});
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    return Show({"MessageDlg", type, text, buttons});
}

MessageRecorder::MessageRecorder(int answer) {
    // The handler captures this, so the recorder must stay at its address while installed. Nested
    // recorders must end in reverse order, since each restores the handler it found.
    previous_ = SetMessageHandler([this, answer](const MessageRequest& r) {
        messages_.push_back(r);
        return answer;
    });
}

MessageRecorder::~MessageRecorder() {
    SetMessageHandler(std::move(previous_));
}

} // namespace ui
