#include "platform/ui/modal.h"

#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <vector>

namespace ui {

namespace {
struct ModalState {
    // Innermost last; a dialog freed while its loop runs leaves a null entry.
    std::vector<QPointer<QDialog>> running;
    bool refused = false;
    std::vector<std::function<void()>> whenEnded;
};

ModalState& State() {
    static ModalState s;
    return s;
}

// As its cancel would (a form of the module answers mrCancel), and closed whatever its own
// handler makes of that.
void End(QDialog& dialog) {
    dialog.reject();
    if (dialog.isVisible()) dialog.done(QDialog::Rejected);
}

// A modal window or menu a dialog opened on itself (the preview's file, print and message
// dialogs, its export menu) ends before the dialog does.
void EndOpenedInside(QDialog& dialog) {
    for (QMenu* m : dialog.findChildren<QMenu*>())
        if (m->isVisible()) m->close();
    const QList<QDialog*> inner = dialog.findChildren<QDialog*>();
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        if ((*it)->isVisible()) End(**it);
}
} // namespace

int RunModal(QDialog& dialog) {
    ModalState& s = State();
    if (s.refused) return QDialog::Rejected;
    s.running.emplace_back(&dialog);
    struct Pop {
        ~Pop() {
            ModalState& s = State();
            s.running.pop_back();
            if (!s.running.empty()) return;
            std::vector<std::function<void()>> fns;
            fns.swap(s.whenEnded);
            for (auto& fn : fns)
                fn();
        }
    } pop;
    return dialog.exec();
}

int ModalLoopsRunning() {
    return static_cast<int>(State().running.size());
}

void EndModalLoops() {
    ModalState& s = State();
    s.refused = true;
    for (auto it = s.running.rbegin(); it != s.running.rend(); ++it) {
        if (!*it) continue;
        EndOpenedInside(**it);
        End(**it);
    }
}

void AllowModalLoops() {
    State().refused = false;
}

void WhenModalLoopsEnd(std::function<void()> fn) {
    ModalState& s = State();
    if (s.running.empty())
        fn();
    else
        s.whenEnded.push_back(std::move(fn));
}

} // namespace ui
