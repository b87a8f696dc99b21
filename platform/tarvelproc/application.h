#pragma once
// The application object of the module: it owns the module's four objects
// (created through CreateForm in a fixed order, freed explicitly at unload,
// and freed by the application itself if still alive when Qt's application
// ends), carries the chosen company's number in Tag, and finds its objects
// by component name.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/data/component.h"
#include "platform/rtl/guard.h"

namespace tarvelproc {

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The chosen company's number, written by the base form's company change.
    int Tag = 0;
    std::string Title = "Tarvel";

    // Creates T, stores it in ref and takes ownership. When T has
    // AfterConstruction (the forms' creation handler runs there), it runs
    // with ref already set; if it or the constructor raises, the object is
    // freed, ref stays empty and the exception goes on to the caller.
    template <class T, class... Args> void CreateForm(T*& ref, Args&&... args) {
        ref = nullptr;
        auto obj = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = obj.get();
        owned_.push_back({raw, [](void* p) { delete static_cast<T*>(p); }});
        if constexpr (std::is_base_of_v<data::TComponentOwner, T>)
            components_.push_back({raw, static_cast<data::TComponentOwner*>(raw)});
        obj.release();
        ref = raw;
        if constexpr (requires { raw->AfterConstruction(); }) {
            rtl::UndoOnFailure unmade([&] {
                ref = nullptr;
                Free(raw);
            });
            raw->AfterConstruction();
        }
    }

    // Frees an object the application owns; false when it owns no such object.
    bool Free(const void* obj);
    bool Owns(const void* obj) const;
    int OwnedCount() const { return static_cast<int>(owned_.size()); }
    // Frees everything still owned, last created first.
    void FreeAll();

    // The owned object that is a component owner of that name (ignoring
    // case); nullptr when none.
    data::TComponentOwner* FindComponent(const std::string& name) const;

private:
    void ForgetComponent(const void* obj);

    struct Owned {
        void* obj;
        void (*del)(void*);
    };
    std::vector<Owned> owned_;
    std::vector<std::pair<const void*, data::TComponentOwner*>> components_;
};

// The module's one application object.
TApplication& Application();

} // namespace tarvelproc
