/*
 * Builds tab pages that reach their own tab through the page control: a sheet asks its owner for
 * its index at each call, so no stored index can go stale.
 */
#include "platform/ui/pagecontrol.h"

namespace ui {

TTabSheet::TTabSheet(const QString& name, const QString& caption) : caption_(caption) {
    setObjectName(name);
}

bool TTabSheet::TabVisible() const {
    // A sheet not made by AddPage has no owner and counts as hidden.
    if (!owner_) return false;
    return owner_->isTabVisible(owner_->indexOf(const_cast<TTabSheet*>(this)));
}

void TTabSheet::SetTabVisible(bool on) {
    if (owner_) owner_->setTabVisible(owner_->indexOf(this), on);
}

TPageControl::TPageControl(QWidget* parent, const QString& name) : QTabWidget(parent) {
    setObjectName(name);
}

TTabSheet* TPageControl::AddPage(const QString& name, const QString& caption) {
    auto* page = new TTabSheet(name, caption);
    page->owner_ = this;
    // addTab makes the control the page's parent, so pages_ holds plain pointers and deletes
    // nothing.
    addTab(page, caption);
    pages_.push_back(page);
    return page;
}

TTabSheet* TPageControl::Page(int i) const {
    // The index counts pages with hidden tabs too.
    if (i < 0 || i >= PageCount()) return nullptr;
    return pages_[static_cast<size_t>(i)];
}

TTabSheet* TPageControl::ActivePage() const {
    return qobject_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* page) {
    setCurrentWidget(page);
}

} // namespace ui
