#pragma once
// The plain controls of the module's windows: each constructor takes the
// parent and the component name, which becomes the Qt object name, so that
// tests and the host find any control by name.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "platform/ui/colors.h"
#include "platform/ui/events.h"

namespace ui {

// Position and size in pixels inside the parent, as the form resources give them.
void SetBounds(QWidget* w, int left, int top, int width, int height);

enum class TBevel { None, Raised, Lowered };

class TPanel : public QFrame {
    Q_OBJECT
public:
    TPanel(QWidget* parent, const QString& name);
    void SetBevel(TBevel outer);
    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
};

class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(QWidget* parent, const QString& name, const QString& caption = {});
    TNotifyEvent OnClick;

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// An edit. OnChange follows every real change of the text, typed or set by
// code (Qt's textChanged), and never fires when the text stays the same.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    TEdit(QWidget* parent, const QString& name);
    TNotifyEvent OnChange;
    // A typed character, before it reaches the text; the handler may change
    // it, or set it to 0 to drop it.
    std::function<void(QObject* Sender, char16_t& Key)> OnKeyPress;
    void SetColor(TColor c) { ui::SetColor(this, c); }
    TColor Color() const { return ui::GetColor(this); }
    // Digits only (the typed figures of the survey window).
    void SetNumbersOnly(bool on);
    std::string Text() const { return text().toStdString(); }
    // A text set by code shows from its first character, as the platform's
    // edits do (Qt leaves the cursor at the end, scrolling a long text so
    // that its start is hidden).
    void SetText(const std::string& t);
    // The user's typing, for the host's script: the same path as keystrokes
    // (validator included) rather than a code assignment.
    Q_INVOKABLE bool userSetText(const QString& t);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// A button with a modal result: after its OnClick handler, a result other
// than mrNone closes the dialog it sits in with that result.
class TButton : public QPushButton {
    Q_OBJECT
public:
    TButton(QWidget* parent, const QString& name, const QString& caption = {});
    TNotifyEvent OnClick;
    int ModalResult = mrNone;
    // The dialog's Enter and Escape buttons.
    void SetDefault(bool on) { setDefault(on); }
    void SetCancel(bool on) { cancel_ = on; }
    bool Cancel() const { return cancel_; }

private:
    void Clicked();
    bool cancel_ = false;
};

} // namespace ui
