#include "platform/tarvelproc/application.h"

#include <QCoreApplication>
#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace tarvelproc {

TApplication::TApplication() = default;

TApplication::~TApplication() {
    FreeAll();
}

bool TApplication::Owns(const void* obj) const {
    return std::any_of(owned_.begin(), owned_.end(),
                       [obj](const Owned& o) { return o.obj == obj; });
}

bool TApplication::Free(const void* obj) {
    auto it =
        std::find_if(owned_.begin(), owned_.end(), [obj](const Owned& o) { return o.obj == obj; });
    if (it == owned_.end()) return false;
    const Owned o = *it;
    owned_.erase(it);
    ForgetComponent(o.obj);
    o.del(o.obj);
    return true;
}

bool TApplication::Forget(const void* obj) {
    auto it =
        std::find_if(owned_.begin(), owned_.end(), [obj](const Owned& o) { return o.obj == obj; });
    if (it == owned_.end()) return false;
    owned_.erase(it);
    ForgetComponent(obj);
    return true;
}

void TApplication::ForgetComponent(const void* obj) {
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [obj](const auto& c) { return c.first == obj; }),
                      components_.end());
}

data::TComponentOwner* TApplication::FindComponent(const std::string& name) const {
    for (const auto& c : components_)
        if (rtl::SameText(c.second->ComponentName(), name)) return c.second;
    return nullptr;
}

void TApplication::FreeAll() {
    while (!owned_.empty()) {
        const Owned o = owned_.back();
        owned_.pop_back();
        ForgetComponent(o.obj);
        o.del(o.obj);
    }
}

namespace {
void FreeAtQtExit() {
    Application().FreeAll();
}

// The module's application object. Qt's application ends before the
// module's static objects go: whatever the host did not unload is freed
// while Qt still runs. The module may also be unloaded (dlclose) before Qt's
// application ends; the routine must not be left pointing into unmapped code.
struct ModuleApplication {
    TApplication app;
    ModuleApplication() { qAddPostRoutine(FreeAtQtExit); }
    ~ModuleApplication() { qRemovePostRoutine(FreeAtQtExit); }
};
} // namespace

TApplication& Application() {
    static ModuleApplication m;
    return m.app;
}

} // namespace tarvelproc
