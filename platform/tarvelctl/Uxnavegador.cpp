/*
 * Four buttons that move a dataset's cursor, reached through a data link. Each click calls the
 * matching move on the active dataset, if there is one, and then Update; the link's notifications
 * also call Update, so the buttons follow moves made elsewhere.
 */
#include "platform/tarvelctl/Uxnavegador.h"

#include <QToolButton>

#include "platform/data/dataset.h"
#include "platform/ui/events.h"

namespace tarvelctl {

TXNavegador::TXNavegador(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    auto make = [this, &name](const char* suffix, const char* text,
                              void (data::TDataSet::*move)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(name + suffix);
        b->setText(text);
        connect(b, &QToolButton::clicked, this, [this, move] {
            ui::Guard([&] {
                if (data::TDataSet* ds = link_.ActiveDataSet()) (ds->*move)();
            });
            Update();
        });
        return b;
    };
    first_ = make("_First", "|<", &data::TDataSet::First);
    prior_ = make("_Prior", "<", &data::TDataSet::Prior);
    next_ = make("_Next", ">", &data::TDataSet::Next);
    last_ = make("_Last", ">|", &data::TDataSet::Last);
    // Connected after the buttons exist, since Update uses all four.
    link_.OnActiveChanged = [this] { Update(); };
    link_.OnDataChanged = [this] { Update(); };
    Update();
}

void TXNavegador::SetDataSource(data::TDataSource* ds) {
    link_.SetDataSource(ds);
}

void TXNavegador::SetFlat(bool on) {
    for (QToolButton* b : {first_, prior_, next_, last_})
        b->setAutoRaise(on);
}

void TXNavegador::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Integer division: a width of 103 gives four buttons of 25 and leaves 3 pixels free on the
    // right.
    const int w = width() / 4;
    int x = 0;
    for (QToolButton* b : {first_, prior_, next_, last_}) {
        b->setGeometry(x, 0, w, height());
        x += w;
    }
}

// RecNo counts from 1: on record 1 of 5 only next and last are enabled. Without a dataset or rows,
// all four are disabled.
void TXNavegador::Update() {
    data::TDataSet* ds = link_.ActiveDataSet();
    const bool rows = ds && !ds->IsEmpty();
    const int rec = rows ? ds->RecNo() : 0;
    const int count = rows ? ds->RecordCount() : 0;
    first_->setEnabled(rows && rec > 1);
    prior_->setEnabled(rows && rec > 1);
    next_->setEnabled(rows && rec < count);
    last_->setEnabled(rows && rec < count);
}

} // namespace tarvelctl
