/*
 * Gives Qt's frame, label, edit and button the platform's events and behaviour. Qt signals and
 * event overrides are turned into the handler members, and scripted typing is checked before it
 * takes the same route. A button runs its handler first and only then closes its dialog.
 */
#include "platform/ui/controls.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace ui {

void SetBounds(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, height);
}

TPanel::TPanel(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    SetBevel(TBevel::Raised);
}

void TPanel::SetBevel(TBevel outer) {
    switch (outer) {
    case TBevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case TBevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case TBevel::Lowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
    setLineWidth(1);
}

void TPanel::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TPanel::paintEvent(QPaintEvent* e) {
    // The frame is painted first so that the caption lies on top of it.
    QFrame::paintEvent(e);
    if (caption_.isEmpty()) return;
    QPainter p(this);
    p.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

TLabel::TLabel(QWidget* parent, const QString& name, const QString& caption)
    : QLabel(caption, parent) {
    setObjectName(name);
}

void TLabel::mousePressEvent(QMouseEvent* e) {
    QLabel::mousePressEvent(e);
    // Fires on the press, without waiting for the release.
    if (e->button() == Qt::LeftButton) Fire(OnClick, this);
}

TEdit::TEdit(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    connect(this, &QLineEdit::textChanged, this, [this] { Fire(OnChange, this); });
}

void TEdit::SetNumbersOnly(bool on) {
    if (on)
        setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
    else
        setValidator(nullptr);
}

void TEdit::keyPressEvent(QKeyEvent* e) {
    const QString text = e->text();
    // Keys that carry no single character, such as the arrows, bypass the handler.
    if (!OnKeyPress || text.size() != 1) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    char16_t key = text[0].unicode();
    Guard([&] { OnKeyPress(this, key); });
    if (key == 0) return;
    if (key == text[0].unicode()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // The edit takes its character from the event, so a replaced one, say "a" turned into "A",
    // needs a new event; the key code stays that of the key pressed.
    QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(QChar(key)));
    QLineEdit::keyPressEvent(&changed);
}

void TEdit::SetText(const std::string& t) {
    setText(QString::fromStdString(t));
    setCursorPosition(0);
}

bool TEdit::userSetText(const QString& t) {
    if (isReadOnly() || !isEnabled()) return false;
    if (const QValidator* v = validator()) {
        QString copy = t;
        int pos = 0;
        // Intermediate input is refused too, because the whole text arrives at once and no further
        // typing will complete it.
        if (v->validate(copy, pos) != QValidator::Acceptable) return false;
    }
    // Refused here because setText would silently cut the text to the maximum length.
    if (maxLength() < t.size()) return false;
    setText(t);
    // setText emits only textChanged, which fires OnChange if the text differs; textEdited marks
    // the change as the user's.
    emit textEdited(t);
    return true;
}

TButton::TButton(QWidget* parent, const QString& name, const QString& caption)
    : QPushButton(caption, parent) {
    setObjectName(name);
    // Qt makes buttons in a dialog auto-default, which would let Enter press one that was never
    // chosen with SetDefault.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &TButton::Clicked);
}

void TButton::Clicked() {
    Fire(OnClick, this);
    // Read after the handler, which can therefore set a result, or set mrNone to keep the dialog
    // open.
    if (ModalResult == mrNone) return;
    if (auto* dlg = qobject_cast<QDialog*>(window())) dlg->done(ModalResult);
}

} // namespace ui
