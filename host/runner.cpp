/*
 * Plays a list of steps from Qt's event loop, one timer shot at a time. Start queues Next, which
 * logs a step, queues itself for the following one and hands the current one to Run, until Finish
 * ends the application with 0 or 1. Run looks the verb up in the action table, finds and checks
 * the control that the row asks for, and calls the row's function, which returns false with a
 * reason when it fails. The counter next_ moves on before a step acts, and done_ turns a call
 * still queued into a no-op.
 */
#include "host/runner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaMethod>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>

namespace host {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Drops the keyboard mnemonic marks, so that a script writes "Save" for a button captioned
// "&Save".
QString Plain(QString caption) {
    return caption.remove('&');
}

// The signature is normalized first because the meta-object stores it without spare blanks.
// Inherited methods are found too.
bool HasMethod(const QObject* o, const char* signature) {
    return o->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature)) >= 0;
}

// Calls a control's own user-action entry point (see platform/ui); those
// are found by name so that the host needs none of the module's classes.
bool Invoke(QObject* o, const char* method, const QString& arg, bool& result) {
    // The return value only says whether the control has the method; result says whether the
    // control accepted the action. Callers need both, since a missing method lets them try plain
    // Qt classes while a refusal is final.
    const std::string sig = std::string(method) + "(QString)";
    if (!HasMethod(o, sig.c_str())) return false;
    result = false;
    QMetaObject::invokeMethod(o, method, Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                              Q_ARG(QString, arg));
    return true;
}

// Captions of buttons lose their mnemonic mark here, while labels and group titles are returned as
// stored. A widget of another class is asked for a "text" property, and its window title is the
// last resort.
QString ShownText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return Plain(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* m = qobject_cast<QMessageBox*>(w)) return m->text();
    const QVariant v = w->property("text");
    return v.isValid() ? v.toString() : w->windowTitle();
}

// Creates the parent folder of the file, with those above it. A folder that already exists counts
// as success.
bool EnsureDir(const QString& file) {
    return QDir().mkpath(QFileInfo(file).absolutePath());
}

} // namespace

Runner::Runner(std::vector<Step> steps, QWidget* window, std::function<void(int, int)> resize)
    : steps_(std::move(steps)), window_(window), resize_(std::move(resize)) {}

// A zero timer fires only from the event loop, so this may be called before the application's
// exec().
void Runner::Start() {
    QTimer::singleShot(0, this, &Runner::Next);
}

// Only the first call counts. After a failing step the next one is already queued, and done_ makes
// that Next return without acting.
void Runner::Finish(int code) {
    if (done_) return;
    done_ = true;
    failed_ = code != 0;
    if (code == 0) std::printf("script: all %zu steps passed\n", steps_.size());
    std::fflush(stdout);
    QCoreApplication::exit(code);
}

void Runner::Next() {
    if (done_) return;
    // Tested before windowClosed_, so a script whose last step closes the window still passes:
    // with 5 steps, next_ is 5 when Next comes back and the run ends with 0. An empty script
    // passes as well.
    if (next_ >= steps_.size()) {
        Finish(0);
        return;
    }
    const Step& s = steps_[next_];
    if (windowClosed_) {
        std::fprintf(stderr,
                     "tarvel-host: the window closed before the script ended (after step %zu of "
                     "%zu; step %zu, line %d, \"%s\", did not run)\n",
                     next_, steps_.size(), next_ + 1, s.line, s.Describe().c_str());
        Finish(1);
        return;
    }
    std::string why;
    // An answer waits a little for its dialog to open.
    if (s.verb == "answer" && !QApplication::activeModalWidget() && answerTries_ < 100) {
        // next_ stays put, so the same step is tried again. After 100 tries 20 ms apart, about 2
        // seconds, the step runs anyway and Answer reports that no modal dialog is open.
        ++answerTries_;
        QTimer::singleShot(20, this, &Runner::Next);
        return;
    }
    answerTries_ = 0;
    // Advanced before Run, because a step that opens a modal dialog lets Next be entered again
    // from inside it, and that inner call must take the following step. It also makes the logged
    // number count from 1.
    ++next_;
    std::printf("step %zu (line %d): %s\n", next_, s.line, s.Describe().c_str());
    std::fflush(stdout);
    // The pause is put on the timer of the following step: "wait 500" itself returns at once and
    // the next step starts some 500 ms later, with events handled meanwhile.
    const int delay = s.verb == "wait" ? std::stoi(s.args[0]) : 0;
    QTimer::singleShot(delay, this, &Runner::Next);
    if (!Run(s, why)) {
        std::fprintf(stderr, "tarvel-host: script step %zu (line %d) \"%s\" failed: %s\n", next_,
                     s.line, s.Describe().c_str(), Shown(why).c_str());
        Finish(1);
    }
}

// The order of the roots decides between equal names: the open dialog, then the module's window,
// then the other visible windows. Hidden controls inside a root are found too, which
// expect-visible relies on.
QWidget* Runner::Find(const std::string& name) const {
    const QString n = Q(name);
    std::vector<QWidget*> roots;
    if (QWidget* modal = QApplication::activeModalWidget()) roots.push_back(modal);
    if (window_) roots.push_back(window_);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) roots.push_back(w);
    for (QWidget* r : roots) {
        // findChild looks only at descendants, so the root's own name is compared separately.
        if (r->objectName() == n) return r;
        if (auto* w = r->findChild<QWidget*>(n)) return w;
    }
    return nullptr;
}

namespace {

// What an action acts on, besides the window: nothing, the control its line names, or that
// control when it is enabled.
enum class On { Window, Control, EnabledControl };

// Built by Run for a single call. Its references point into the runner, the step or a local of
// Run, so an action must not keep it.
struct Scene {
    QWidget* window; // nullptr once it is gone
    const std::function<void(int, int)>& resize;
    QWidget* control; // the named control, for the actions on one
    const std::string& name;
};

using Args = std::vector<std::string>;

bool Resize(const Scene& c, const Args& a, std::string&) {
    c.resize(std::stoi(a[0]), std::stoi(a[1]));
    return true;
}

bool Screenshot(const Scene& c, const Args& a, std::string& why) {
    // The comma form stores the reason first and then returns false; the actions below use it
    // throughout.
    if (!c.window) return why = "the window is gone", false;
    const QString file = Q(a[0]);
    if (!EnsureDir(file) || !c.window->grab().save(file, "PNG"))
        return why = "cannot write " + a[0], false;
    return true;
}

bool Export(const Scene&, const Args& a, std::string& why) {
    // The report preview offers exportTo(format, file) by name.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The first visible window that has the method decides the outcome; no other is tried
        // after it.
        if (!w->isVisible() || !HasMethod(w, "exportTo(QString,QString)")) continue;
        if (!EnsureDir(Q(a[1]))) return why = "cannot create the folder of " + a[1], false;
        bool ok = false;
        QMetaObject::invokeMethod(w, "exportTo", Qt::DirectConnection, Q_RETURN_ARG(bool, ok),
                                  Q_ARG(QString, Q(a[0])), Q_ARG(QString, Q(a[1])));
        if (!ok) return why = "the preview could not export " + a[0] + " to " + a[1], false;
        return true;
    }
    return why = "no report preview is open", false;
}

bool Answer(const Scene&, const Args& a, std::string& why) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return why = "no modal dialog is open", false;
    // The second word is optional. A message box is checked by its message, any other dialog by
    // its window title, and a mismatch presses nothing.
    if (a.size() > 1) {
        QString text;
        if (auto* m = qobject_cast<QMessageBox*>(modal))
            text = m->text();
        else
            text = modal->windowTitle();
        if (text != Q(a[1]))
            return why =
                       "the dialog says \"" + text.toStdString() + "\", expected \"" + a[1] + "\"",
                   false;
    }
    const QString want = Q(a[0]);
    for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        if (Plain(b->text()) == want || b->objectName() == want) {
            // The click may close the dialog and run its handlers before it returns, so nothing of
            // the dialog is used afterwards.
            b->click();
            return true;
        }
    }
    return why = "the open dialog has no button \"" + a[0] + "\"", false;
}

bool ExpectText(const Scene& c, const Args& a, std::string& why) {
    const QString shown = ShownText(c.control);
    if (shown != Q(a[1]))
        return why = c.name + " shows \"" + shown.toStdString() + "\", expected \"" + a[1] + "\"",
               false;
    return true;
}

bool ExpectEnabled(const Scene& c, const Args& a, std::string& why) {
    const bool want = a[1] == "yes";
    // Qt also counts a control as disabled when a parent is, so a field inside a disabled group
    // matches "no".
    if (c.control->isEnabled() != want)
        return why = c.name + (want ? " is disabled" : " is enabled"), false;
    return true;
}

bool ExpectVisible(const Scene& c, const Args& a, std::string& why) {
    const bool want = a[1] == "yes";
    const QVariant tab = c.control->property("tabVisible");
    // A control with a "tabVisible" property is judged by it alone, because Qt reports a page
    // behind another tab as not visible.
    const bool is = tab.isValid() ? tab.toBool() : c.control->isVisible();
    if (is != want) return why = c.name + (want ? " is hidden" : " is visible"), false;
    return true;
}

bool Company(const Scene& c, const Args& a, std::string& why) {
    bool result = false;
    // A missing method and a refused code end in the same message, which lists the items when the
    // control is a combo box.
    if (Invoke(c.control, "userChooseCode", Q(a[0]), result) && result) return true;
    QStringList items;
    if (auto* combo = qobject_cast<QComboBox*>(c.control))
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    return why = "company " + a[0] + " is not in the selector (" + items.join("; ").toStdString() +
                 ")",
           false;
}

bool Set(const Scene& c, const Args& a, std::string& why) {
    bool result = false;
    if (Invoke(c.control, "userSetText", Q(a[1]), result))
        return result || (why = c.name + " does not accept \"" + a[1] + "\"", false);
    if (auto* e = qobject_cast<QLineEdit*>(c.control)) {
        // setText would change a read-only field as well, so what a user could not type is refused
        // here.
        if (e->isReadOnly()) return why = c.name + " is read-only", false;
        e->setText(Q(a[1]));
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(c.control); combo && combo->isEditable()) {
        combo->setEditText(Q(a[1]));
        return true;
    }
    return why = c.name + " takes no text", false;
}

bool Choose(const Scene& c, const Args& a, std::string& why) {
    bool result = false;
    if (Invoke(c.control, "userChoose", Q(a[1]), result))
        return result || (why = c.name + " has no item \"" + a[1] + "\"", false);
    if (auto* combo = qobject_cast<QComboBox*>(c.control)) {
        const int i = combo->findText(Q(a[1]));
        if (i < 0) return why = c.name + " has no item \"" + a[1] + "\"", false;
        combo->setCurrentIndex(i);
        return true;
    }
    const auto radios = c.control->findChildren<QRadioButton*>();
    for (int i = 0; i < radios.size(); ++i) {
        // Matches the caption or the position from 0: with radios "Yes" and "No", both "No" and
        // "1" click the second. The earliest radio that fits either way wins.
        if (Plain(radios[i]->text()) == Q(a[1]) || QString::number(i) == Q(a[1])) {
            radios[i]->click();
            return true;
        }
    }
    return why = c.name + " has no item \"" + a[1] + "\"", false;
}

bool Click(const Scene& c, const Args&, std::string& why) {
    auto* b = qobject_cast<QAbstractButton*>(c.control);
    if (!b) return why = c.name + " is not a button", false;
    if (!b->isVisible()) return why = c.name + " is not visible", false;
    // Returns only after the button's handlers have, which for one that opens a modal dialog means
    // after that dialog closes.
    b->click();
    return true;
}

bool Unknown(const Scene&, const Args&, std::string& why) {
    return why = "unknown action", false;
}

// One row of the table. The on field tells Run what to check beforehand, so a function listed with
// Control or EnabledControl can use c.control without a null test.
struct Action {
    const char* verb;
    On on;
    // The control acted on; nullptr: the one the line names first.
    const char* control;
    bool (*run)(const Scene& c, const Args& a, std::string& why);
};

// Every action of a script, by its verb (the README's table). "wait" only delays the next step
// (Runner::Next).
const Action kActions[] = {
    {"wait", On::Window, nullptr, [](const Scene&, const Args&, std::string&) { return true; }},
    {"resize", On::Window, nullptr, Resize},
    {"screenshot", On::Window, nullptr, Screenshot},
    {"export", On::Window, nullptr, Export},
    {"answer", On::Window, nullptr, Answer},
    {"expect-text", On::Control, nullptr, ExpectText},
    {"expect-enabled", On::Control, nullptr, ExpectEnabled},
    {"expect-visible", On::Control, nullptr, ExpectVisible},
    {"company", On::EnabledControl, "cmbEmpresa", Company},
    {"set", On::EnabledControl, nullptr, Set},
    {"choose", On::EnabledControl, nullptr, Choose},
    {"click", On::EnabledControl, nullptr, Click},
};
// A verb the parser let through but no action knows: refused once its control is found.
const Action kUnknown{"", On::EnabledControl, nullptr, Unknown};

} // namespace

bool Runner::Run(const Step& s, std::string& why) {
    const Action* act = &kUnknown;
    for (const Action& a : kActions)
        if (s.verb == a.verb) act = &a;
    // Window actions get a null control and the verb as their name; those that need the window or
    // a dialog check for it themselves.
    if (act->on == On::Window) return act->run({window_, resize_, nullptr, s.verb}, s.args, why);
    // "company" gives a code as its first word, not a control, so its row fixes the name: "company
    // 01" looks for cmbEmpresa and passes "01" on.
    const std::string name = act->control ? std::string(act->control) : s.args[0];
    QWidget* w = Find(name);
    if (!w) return why = "no control named " + name, false;
    if (act->on == On::EnabledControl && !w->isEnabled()) return why = name + " is disabled", false;
    return act->run({window_, resize_, w, name}, s.args, why);
}

} // namespace host
