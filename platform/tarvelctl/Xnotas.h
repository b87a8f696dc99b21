#pragma once
// The title strip's note: the form's title in large type.
#include <QLabel>

namespace tarvelctl {

class TXNotas : public QLabel {
    Q_OBJECT
public:
    TXNotas(QWidget* parent, const QString& name);
    void SetTituloForma(const QString& t) { setText(t); }
    QString TituloForma() const { return text(); }
};

} // namespace tarvelctl
