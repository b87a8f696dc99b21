/*
 * A left-aligned, vertically centred label in bold 14-point type that holds a form's title.
 */
#include "platform/tarvelctl/Xnotas.h"

namespace tarvelctl {

TXNotas::TXNotas(QWidget* parent, const QString& name) : QLabel(parent) {
    setObjectName(name);
    QFont f = font();
    f.setPointSize(14);
    f.setBold(true);
    setFont(f);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace tarvelctl
