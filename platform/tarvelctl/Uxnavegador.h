#pragma once
// A dataset navigator with the buttons first, prior, next and last
// (object names "<name>_First", "_Prior", "_Next", "_Last"); each is enabled
// only when it can move.
#include <QWidget>

#include "platform/ui/datalink.h"

class QToolButton;

namespace tarvelctl {

class TXNavegador : public QWidget {
    Q_OBJECT
public:
    TXNavegador(QWidget* parent, const QString& name);
    void SetDataSource(data::TDataSource* ds);
    void SetFlat(bool on);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Update();
    ui::TControlDataLink link_;
    QToolButton* first_;
    QToolButton* prior_;
    QToolButton* next_;
    QToolButton* last_;
};

} // namespace tarvelctl
