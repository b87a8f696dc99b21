#pragma once
// Binds labels to the paths of their related programs. A click on a label
// shows its path (as the label's tip) and starts the program only when the
// path names an existing executable file; it is started directly, never
// through a shell, so no text of the path is ever interpreted.
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "platform/rtl/variant.h"

class QLabel;

namespace tarvelctl {

class TXInfoAyuda : public QObject {
    Q_OBJECT
public:
    explicit TXInfoAyuda(QObject* parent, const QString& name = "XInfoAyuda1");

    // Label i gets the text of element i of the array; labels beyond the
    // array's end get no path. A non-array value counts as a one-element array.
    void AsignarEventosMouseDown(const std::vector<QLabel*>& labels, const rtl::Variant& paths);

    QString PathDe(const QLabel* label) const;
    // What a click on the label does; true when the program was started.
    bool Activar(QLabel* label);
    // An existing regular file with execute permission.
    static bool EsEjecutable(const QString& path);

    // Starts a program; replaced in tests. The default starts it detached,
    // with no arguments, by its absolute path.
    std::function<bool(const QString& absolutePath)> Lanzador;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<const QLabel*, QString> paths_;
};

} // namespace tarvelctl
