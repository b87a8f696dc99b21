/*
 * Plays a parsed script on the Qt event loop, one timer tick per step. Next picks the step at
 * next_, logs it and hands it to Run, which chooses the action by verb, looks the control up with
 * Find and leaves open dialogs to Answer. A false result carries its reason back in why, and Next
 * prints it and ends the run through Finish. Controls are driven through methods looked up by name
 * where they have them, else through plain Qt classes. Run indexes and converts arguments without
 * testing them, so the steps must have passed ParseScript.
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

// Works on its own copy, so the widget's caption stays as it is. Each ampersand goes, not just the
// mnemonic mark: "&Save" gives "Save", and "A && B" gives "A  B" with two blanks.
QString Plain(QString caption) {
    return caption.remove('&');
}

// Normalizing removes blanks and other spelling differences that would defeat the text comparison.
// Inherited methods are found too.
bool HasMethod(const QObject* o, const char* signature) {
    return o->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature)) >= 0;
}

// Calls a control's own user-action entry point (see platform/ui); those
// are found by name so that the host needs none of the module's classes.
bool Invoke(QObject* o, const char* method, const QString& arg, bool& result) {
    const std::string sig = std::string(method) + "(QString)";
    // False means that the control has no such method and the caller may try plain Qt calls. True
    // means that the control was asked, and only then does result hold its answer.
    if (!HasMethod(o, sig.c_str())) return false;
    result = false;
    // The direct connection runs the method before this call returns, so result is already filled
    // in on the next line.
    QMetaObject::invokeMethod(o, method, Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                              Q_ARG(QString, arg));
    return true;
}

// The first matching class decides what counts as the text. A widget of none of these classes is
// asked for a "text" property, and its window title is the last resort.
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

// An existing folder counts as success, and a relative path starts at the process's current
// directory.
bool EnsureDir(const QString& file) {
    return QDir().mkpath(QFileInfo(file).absolutePath());
}

} // namespace

Runner::Runner(std::vector<Step> steps, QWidget* window, std::function<void(int, int)> resize)
    : steps_(std::move(steps)), window_(window), resize_(std::move(resize)) {}

void Runner::Start() {
    // Passing this as the context drops the pending call if the runner is destroyed first.
    QTimer::singleShot(0, this, &Runner::Next);
}

void Runner::Finish(int code) {
    // The first verdict stands. A click waiting in a dialog's event loop can return after a nested
    // step has already ended the run.
    if (done_) return;
    done_ = true;
    failed_ = code != 0;
    if (code == 0) std::printf("script: all %zu steps passed\n", steps_.size());
    std::fflush(stdout);
    QCoreApplication::exit(code);
}

void Runner::Next() {
    // The tick scheduled before a failing step still arrives, and is dropped here.
    if (done_) return;
    // The end is noticed one tick after the last step, so a closing "wait 500" runs its full time
    // before success is reported. This test precedes the closed-window one, so a script whose last
    // step closes the window still passes.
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
        ++answerTries_;
        QTimer::singleShot(20, this, &Runner::Next);
        return;
    }
    answerTries_ = 0;
    // From here next_ is also the one-based number of the step just started, as the log prints it.
    ++next_;
    std::printf("step %zu (line %d): %s\n", next_, s.line, s.Describe().c_str());
    std::fflush(stdout);
    // A wait acts only by delaying the next tick. ParseScript admits at most nine digits, which
    // std::stoi can hold.
    const int delay = s.verb == "wait" ? std::stoi(s.args[0]) : 0;
    QTimer::singleShot(delay, this, &Runner::Next);
    if (!Run(s, why)) {
        std::fprintf(stderr, "tarvel-host: script step %zu (line %d) \"%s\" failed: %s\n", next_,
                     s.line, s.Describe().c_str(), Shown(why).c_str());
        Finish(1);
    }
}

// Returns the first match, testing each root before its descendants. If the modal dialog and the
// main window both hold a "btnOk", the dialog's one is taken. A window listed twice is just
// searched again.
QWidget* Runner::Find(const std::string& name) const {
    const QString n = Q(name);
    std::vector<QWidget*> roots;
    if (QWidget* modal = QApplication::activeModalWidget()) roots.push_back(modal);
    if (window_) roots.push_back(window_);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) roots.push_back(w);
    for (QWidget* r : roots) {
        if (r->objectName() == n) return r;
        if (auto* w = r->findChild<QWidget*>(n)) return w;
    }
    return nullptr;
}

// Verbs that name no control come first, then the checks on a control, then the actions. "return
// why = text, false" uses the comma operator to store the reason and return false.
bool Runner::Run(const Step& s, std::string& why) {
    const auto& a = s.args;
    if (s.verb == "wait") return true;
    if (s.verb == "resize") {
        resize_(std::stoi(a[0]), std::stoi(a[1]));
        return true;
    }
    if (s.verb == "screenshot") {
        // window_ is a QPointer and turns null when the widget is destroyed.
        if (!window_) return why = "the window is gone", false;
        const QString file = Q(a[0]);
        if (!EnsureDir(file) || !window_->grab().save(file, "PNG"))
            return why = "cannot write " + a[0], false;
        return true;
    }
    if (s.verb == "export") {
        // The report preview offers exportTo(format, file) by name.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // The first visible top-level window with this method is used, and its answer settles
            // the step.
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
    if (s.verb == "answer") return Answer(s, why);

    // The argument of "company" is the code to choose, so the selector's name is fixed here.
    const std::string& name = s.verb == "company" ? std::string("cmbEmpresa") : a[0];
    QWidget* w = Find(name);
    if (!w) return why = "no control named " + name, false;

    if (s.verb == "expect-text") {
        const QString shown = ShownText(w);
        if (shown != Q(a[1]))
            return why = name + " shows \"" + shown.toStdString() + "\", expected \"" + a[1] + "\"",
                   false;
        return true;
    }
    if (s.verb == "expect-enabled") {
        const bool want = a[1] == "yes";
        if (w->isEnabled() != want)
            return why = name + (want ? " is disabled" : " is enabled"), false;
        return true;
    }
    if (s.verb == "expect-visible") {
        const bool want = a[1] == "yes";
        // A "tabVisible" property, where present, overrides isVisible(), which is also false when
        // an ancestor is hidden.
        const QVariant tab = w->property("tabVisible");
        const bool is = tab.isValid() ? tab.toBool() : w->isVisible();
        if (is != want) return why = name + (want ? " is hidden" : " is visible"), false;
        return true;
    }
    // The expect verbs have returned by now, so they can examine a disabled control. The actions
    // below need an enabled one.
    if (!w->isEnabled()) return why = name + " is disabled", false;
    bool result = false;
    if (s.verb == "company") {
        // A missing method and a refused code both end in the message below, which lists the items
        // if the control is a combo box.
        if (Invoke(w, "userChooseCode", Q(a[0]), result) && result) return true;
        QStringList items;
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
        return why = "company " + a[0] + " is not in the selector (" +
                     items.join("; ").toStdString() + ")",
               false;
    }
    if (s.verb == "set") {
        // A control with its own entry point has the final say: its refusal fails the step, and
        // the plain setters below are not tried.
        if (Invoke(w, "userSetText", Q(a[1]), result))
            return result || (why = name + " does not accept \"" + a[1] + "\"", false);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // setText would change even a read-only field, which a user could not do.
            if (e->isReadOnly()) return why = name + " is read-only", false;
            e->setText(Q(a[1]));
            return true;
        }
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
            c->setEditText(Q(a[1]));
            return true;
        }
        return why = name + " takes no text", false;
    }
    if (s.verb == "choose") {
        if (Invoke(w, "userChoose", Q(a[1]), result))
            return result || (why = name + " has no item \"" + a[1] + "\"", false);
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            // The match is exact and case-sensitive, and findText gives -1 when there is none.
            const int i = c->findText(Q(a[1]));
            if (i < 0) return why = name + " has no item \"" + a[1] + "\"", false;
            c->setCurrentIndex(i);
            return true;
        }
        const auto radios = w->findChildren<QRadioButton*>();
        for (int i = 0; i < radios.size(); ++i) {
            // The index counts from zero: "1" picks the second radio button, unless the first has
            // the caption "1".
            if (Plain(radios[i]->text()) == Q(a[1]) || QString::number(i) == Q(a[1])) {
                radios[i]->click();
                return true;
            }
        }
        return why = name + " has no item \"" + a[1] + "\"", false;
    }
    if (s.verb == "click") {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b) return why = name + " is not a button", false;
        // click() works on a hidden button too, so this test keeps the script to what a user could
        // press.
        if (!b->isVisible()) return why = name + " is not visible", false;
        b->click();
        return true;
    }
    return why = "unknown action", false;
}

bool Runner::Answer(const Step& s, std::string& why) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return why = "no modal dialog is open", false;
    if (s.args.size() > 1) {
        QString text;
        if (auto* m = qobject_cast<QMessageBox*>(modal))
            text = m->text();
        else
            text = modal->windowTitle();
        // Compared before a button is pressed, so an unexpected dialog is not answered. A message
        // box is known by its text, other dialogs by their title.
        if (text != Q(s.args[1]))
            return why = "the dialog says \"" + text.toStdString() + "\", expected \"" + s.args[1] +
                         "\"",
                   false;
    }
    const QString want = Q(s.args[0]);
    for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
        // Hidden and disabled buttons are passed over, so a later usable one with the same caption
        // can still match.
        if (!b->isVisible() || !b->isEnabled()) continue;
        if (Plain(b->text()) == want || b->objectName() == want) {
            b->click();
            return true;
        }
    }
    return why = "the open dialog has no button \"" + s.args[0] + "\"", false;
}

} // namespace host
