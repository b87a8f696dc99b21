/*
 * Runs handlers in a try block and turns whatever they throw into an error message.
 */
#include "platform/ui/events.h"

#include "platform/ui/messages.h"

namespace ui {

void HandleException(const std::exception& e) {
    ShowError(e.what());
}

void Guard(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        ShowError("Unknown error");
    }
}

void Fire(const TNotifyEvent& handler, QObject* sender) {
    // Calling an empty std::function throws, which Guard would show as an error.
    if (!handler) return;
    Guard([&] { handler(sender); });
}

} // namespace ui
