#include "platform/ui/controls.h"

#include <QDialog>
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

bool TEdit::userSetText(const QString& t) {
    if (isReadOnly() || !isEnabled()) return false;
    if (const QValidator* v = validator()) {
        QString copy = t;
        int pos = 0;
        if (v->validate(copy, pos) != QValidator::Acceptable) return false;
    }
    if (maxLength() < t.size()) return false;
    setText(t);
    emit textEdited(t);
    return true;
}

TButton::TButton(QWidget* parent, const QString& name, const QString& caption)
    : QPushButton(caption, parent) {
    setObjectName(name);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &TButton::Clicked);
}

void TButton::Clicked() {
    Fire(OnClick, this);
    if (ModalResult == mrNone) return;
    if (auto* dlg = qobject_cast<QDialog*>(window())) dlg->done(ModalResult);
}

} // namespace ui
