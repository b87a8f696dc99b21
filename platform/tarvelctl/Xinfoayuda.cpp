/*
 * Keeps a path for each label and acts on left clicks through an event filter.
 * AsignarEventosMouseDown fills the map and installs the filter; a press then goes through
 * eventFilter to Activar, which shows the path and calls Lanzador if it names an executable file.
 */
#include "platform/tarvelctl/Xinfoayuda.h"

#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QToolTip>

namespace tarvelctl {

TXInfoAyuda::TXInfoAyuda(QObject* parent, const QString& name) : QObject(parent) {
    setObjectName(name);
    // A help program gets the session's environment without the password the host was given.
    Lanzador = [](const QString& path) {
        QProcess p;
        p.setProgram(path);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("TARVEL_PASSWORD");
        p.setProcessEnvironment(env);
        // The detached program outlives the local QProcess, which is destroyed on return.
        return p.startDetached();
    };
}

void TXInfoAyuda::AsignarEventosMouseDown(const std::vector<QLabel*>& labels,
                                          const rtl::Variant& paths) {
    for (size_t i = 0; i < labels.size(); ++i) {
        QLabel* l = labels[i];
        if (!l) continue;
        QString path;
        if (paths.IsArray()) {
            if (i < paths.Count()) path = QString::fromStdString(paths[i].ToString());
        } else if (i == 0 && !paths.IsClear()) {
            path = QString::fromStdString(paths.ToString());
        }
        // A label already in the map keeps its filter and connection, so assigning again only
        // replaces its path and tip.
        if (paths_.find(l) == paths_.end()) {
            l->installEventFilter(this);
            // Without this the map would keep a dangling key, and a new label at the same address
            // would pass for one already bound.
            connect(l, &QObject::destroyed, this, [this, l] { paths_.erase(l); });
        }
        paths_[l] = path;
        l->setToolTip(path);
    }
}

QString TXInfoAyuda::PathDe(const QLabel* label) const {
    auto it = paths_.find(label);
    return it == paths_.end() ? QString() : it->second;
}

bool TXInfoAyuda::EsEjecutable(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    const QFileInfo fi(path);
    // isFile is needed because directories can carry the execute permission too.
    return fi.exists() && fi.isFile() && fi.isExecutable();
}

bool TXInfoAyuda::Activar(QLabel* label) {
    const QString path = PathDe(label);
    if (path.isEmpty()) return false;
    QToolTip::showText(QCursor::pos(), path, label);
    if (!EsEjecutable(path)) return false;
    return Lanzador && Lanzador(QFileInfo(path).absoluteFilePath());
}

bool TXInfoAyuda::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton)
            if (auto* l = qobject_cast<QLabel*>(watched)) Activar(l);
    }
    // The press is not consumed, so the label still handles it.
    return QObject::eventFilter(watched, event);
}

} // namespace tarvelctl
