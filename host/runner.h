#pragma once
// Plays a script of user actions on the module's window. Controls are found
// by object name (= component name) in the open modal dialog first, then in
// every top-level window. Each step is logged; the first failing step ends
// the run with exit code 1 and a line naming the step and the reason.
//
// The next step is always scheduled before the current one acts, so that a
// click that opens a modal dialog (and so does not return until the dialog
// closes) leaves the next step, typically "answer", to run inside the
// dialog's own event loop.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "host/script.h"

namespace host {

class Runner : public QObject {
    Q_OBJECT
public:
    Runner(std::vector<Step> steps, QWidget* window, std::function<void(int, int)> resize);
    // Starts playing once the event loop runs; on the end calls
    // QCoreApplication::exit with 0 or 1.
    void Start();
    bool Done() const { return done_; }
    // Steps started so far, and all of them.
    size_t Started() const { return next_; }
    size_t Count() const { return steps_.size(); }
    // The module's window has closed (its cancel button): a step still to come has no window
    // to act on, so it fails the script instead of running on the closing window.
    void WindowClosed() { windowClosed_ = true; }

private:
    void Next();
    // Runs one step; false with a reason.
    bool Run(const Step& s, std::string& why);
    QWidget* Find(const std::string& name) const;
    void Finish(int code);

    std::vector<Step> steps_;
    size_t next_ = 0;
    QPointer<QWidget> window_;
    std::function<void(int, int)> resize_;
    bool done_ = false;
    bool failed_ = false;
    int answerTries_ = 0;
    bool windowClosed_ = false;
};

} // namespace host
