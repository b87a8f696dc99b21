#include "platform/tarvelctl/Xpfield.h"

namespace tarvelctl {

TXPField::TXPField(QWidget* parent, const QString& name) : QToolButton(parent) {
    setObjectName(name);
    setText("...");
    connect(this, &QToolButton::clicked, this, [this] { ui::Fire(OnClick, this); });
}

} // namespace tarvelctl
