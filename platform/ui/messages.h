#pragma once
// Message boxes. Each is a modal QMessageBox whose object name says its kind
// ("ShowMessage", "MessageDlg", "ErrorMessage"), so that the host's script can
// find the open one, read its text and press one of its buttons. Tests that
// must not block set a message handler, which then answers instead.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/events.h"

namespace ui {

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };
enum TMsgDlgBtn : unsigned {
    mbYes = 1u,
    mbNo = 2u,
    mbOK = 4u,
    mbCancel = 8u,
    mbAbort = 16u,
    mbRetry = 32u,
    mbIgnore = 64u,
};
using TMsgDlgButtons = unsigned;

struct MessageRequest {
    std::string kind; // the object name of the box
    TMsgDlgType type;
    std::string text;
    TMsgDlgButtons buttons;
};

// Returns the modal result the box would have given.
using MessageHandler = std::function<int(const MessageRequest&)>;
// Replaces the handler (nullptr: real message boxes); returns the old one.
MessageHandler SetMessageHandler(MessageHandler h);

void ShowMessage(const std::string& text);
void ShowError(const std::string& text);
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);

// The caption of every message box; the application's title.
void SetMessageTitle(const std::string& title);

// Records every message shown through the handler; for tests.
class MessageRecorder {
public:
    explicit MessageRecorder(int answer = mrOk);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    const std::vector<MessageRequest>& Messages() const { return messages_; }

private:
    std::vector<MessageRequest> messages_;
    MessageHandler previous_;
};

} // namespace ui
