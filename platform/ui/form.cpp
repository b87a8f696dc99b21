#include "platform/ui/form.h"

#include <QKeyEvent>

#include "platform/ui/controls.h"
#include "platform/ui/modal.h"

namespace ui {

TModalForm::TModalForm(QWidget* parent, const QString& name) : QDialog(parent) {
    setObjectName(name);
    setModal(true);
}

int TModalForm::ShowModal() {
    return RunModal(*this);
}

void TModalForm::SetClientSize(int width, int height) {
    resize(width, height);
}

void TModalForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Fire(OnShow, this);
}

void TModalForm::keyPressEvent(QKeyEvent* e) {
    // Escape presses the form's cancel button when it has one, so that its
    // handler runs as it would for a click.
    if (e->key() == Qt::Key_Escape) {
        for (TButton* b : findChildren<TButton*>()) {
            if (b->Cancel() && b->isEnabled()) {
                b->click();
                if (!isVisible()) return;
                break;
            }
        }
    }
    QDialog::keyPressEvent(e);
}

TDataModule::TDataModule(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
}

} // namespace ui
