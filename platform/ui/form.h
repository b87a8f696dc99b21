#pragma once
// Forms and data modules. A modal form returns the modal result of the
// button that closed it; Escape and the window's close give mrCancel.
#include <QDialog>
#include <QObject>
#include <QString>

#include "platform/ui/events.h"

namespace ui {

class TModalForm : public QDialog {
    Q_OBJECT
public:
    TModalForm(QWidget* parent, const QString& name);
    // Runs the form modally; the modal result of the button that closed it.
    int ShowModal();
    int ModalResult() const { return result(); }
    void SetModalResult(int r) { done(r); }
    void SetClientSize(int width, int height);
    void SetCaption(const QString& c) { setWindowTitle(c); }

    TNotifyEvent OnShow;

public slots:
    void reject() override { done(mrCancel); }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// A container of non-visual components; its object name is its component
// name. Data modules of the module derive from it.
class TDataModule : public QObject {
    Q_OBJECT
public:
    explicit TDataModule(const QString& name, QObject* parent = nullptr);
};

} // namespace ui
