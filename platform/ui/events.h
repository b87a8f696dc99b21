#pragma once
// Event handlers as the module binds them, and the application's default
// handling of an exception that leaves a handler: Qt must never see a C++
// exception cross its event loop, so every handler runs through Fire.
#include <exception>
#include <functional>
#include <string>

class QObject;

namespace ui {

using TNotifyEvent = std::function<void(QObject* Sender)>;

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// Shows the exception's message the way the application does by default
// (an error message box) and returns; a handler's exception ends there.
void HandleException(const std::exception& e);

// Runs the handler, if any, turning an exception into HandleException.
void Fire(const TNotifyEvent& handler, QObject* sender);
// Same for any callable.
void Guard(const std::function<void()>& body);

} // namespace ui
