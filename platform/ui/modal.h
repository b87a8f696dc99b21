#pragma once
// The modal loops the module runs. Its dialogs, its message boxes and the report preview each
// run through RunModal, so that the module knows when one of its loops is on the stack: a host
// may unload the module from an event handled inside such a loop (a timer, a quit request),
// and the objects that opened the loop must then stay alive until it has returned
// (library/Modulo.cpp).
#include <functional>

class QDialog;

namespace ui {

// Runs the dialog's modal loop and returns its result. While the loops are being ended
// (EndModalLoops) it returns QDialog::Rejected at once and shows nothing.
int RunModal(QDialog& dialog);

// How many loops of RunModal are running now (they nest).
int ModalLoopsRunning();

// Asks every running loop to end, each modal window or menu opened inside one first (a file
// dialog of the preview, say), and refuses new loops until AllowModalLoops. The loops return
// once the event handler that called this has returned to them.
void EndModalLoops();
void AllowModalLoops();

// Calls fn once the outermost running loop has returned (from inside RunModal, before the
// code that opened the loop goes on); at once when none runs.
void WhenModalLoopsEnd(std::function<void()> fn);

} // namespace ui
