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

void TApplication::PublishRaw(const std::string& name, void* obj, std::type_index type) {
    published_.erase(
        std::remove_if(published_.begin(), published_.end(),
                       [&](const Published& p) { return rtl::SameText(p.name, name); }),
        published_.end());
    published_.push_back({name, obj, type});
    for (const Slot& s : slots_) {
        if (!rtl::SameText(s.name, name)) continue;
        if (s.type != type)
            throw rtl::Exception("Component " + name + " is not of the type its reference needs");
        *s.slot = obj;
    }
}

void TApplication::ResolveRaw(const void* owner, const std::string& name, void** slot,
                              std::type_index type) {
    slots_.push_back({owner, name, slot, type});
    for (const Published& p : published_) {
        if (!rtl::SameText(p.name, name)) continue;
        if (p.type != type)
            throw rtl::Exception("Component " + name + " is not of the type its reference needs");
        *slot = p.obj;
    }
}

void TApplication::Withdraw(const void* obj) {
    for (const Slot& s : slots_)
        if (*s.slot == obj) *s.slot = nullptr;
    published_.erase(std::remove_if(published_.begin(), published_.end(),
                                    [obj](const Published& p) { return p.obj == obj; }),
                     published_.end());
}

void TApplication::ForgetOwner(const void* owner) {
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(),
                                [owner](const Slot& s) { return s.owner == owner; }),
                 slots_.end());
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
