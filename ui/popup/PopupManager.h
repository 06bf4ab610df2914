#pragma once
// The popup registry: one popup per E_Resource value, made on first use from the value's template
// and kept under the registry's object for the rest of the scene. Drawing order is sibling order,
// so the popup shown last is on top, and the top-most open popup receives the back key.
//
//   auto* box = PopupManager::Instance()->Show<PopupCommon>(E_Resource::PopupCommon);
//   box->SetType("...", onOk);             // configure after Show
#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Templates.h"
#include "platform/render/Layers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "shell/SingletonForSceneObject.h"
#include "ui/popup/AbstractPopup.h"
#include "ui/popup/E_Resource.h"
#include "ui/popup/ResourceManager.h"

namespace mw {

// A component singleton that holds popups of base TPopup. Its Instance() places a new registry
// under the interface canvas when none is registered.
template <class TRegistry, class TPopup>
class PopupSingletonForSceneObject : public SingletonForSceneObject<TRegistry> {
    using Base = SingletonForSceneObject<TRegistry>;

public:
    // The registered registry; when none is, a new one on a new object on the "UI" layer, under
    // the last enabled canvas whose object is on that layer (the scene's root when none is).
    static TRegistry* Instance() {
        if (TRegistry* t = Base::TryGet()) return t;
        Engine& engine = Engine::Current();
        if (!engine.IsMainThread()) {
            log::Error("PopupManager::Instance: first use off the main thread; nothing created");
            return nullptr;
        }
        GameObject* go = GameObject::Create();
        go->SetLayer(render::LayerMask::kUI);
        ui::Canvas* under = nullptr;
        for (ui::Canvas* c : ui::Canvas::All())
            if (c && c->gameObject()->layer() == render::LayerMask::kUI) under = c;
        if (under) {
            go->SetParent(under->gameObject());
            // Popups lay themselves out against the whole canvas.
            ui::RectTransform* rect = ui::RectOf(go);
            rect->SetAnchors({0, 0}, {1, 1});
            rect->SetSizeDelta({0, 0});
        }
        go->transform()->SetLocalPosition(0, 0, 0);
        TRegistry* added = go->AddComponent<TRegistry>();
        if (TRegistry* t = Base::TryGet()) return t;
        return added;  // inside a scene builder: it registers when it wakes
    }

    // The popup of the value as a T, made and registered when there is none yet; null when the
    // registered popup is not a T, or the value has no template. Does not show it.
    template <class T = TPopup>
    T* Get(E_Resource value) {
        TPopup* popup = Find(value);
        if (!popup) popup = Create(value);
        return dynamic_cast<T*>(popup);
    }

    // The registered popup of the value as a T, shown or not; never makes one.
    template <class T = TPopup>
    T* Find(E_Resource value) const {
        auto it = dicPopups.find(value);
        if (it == dicPopups.end()) return nullptr;
        return dynamic_cast<T*>(it->second.get());
    }

    // Get, then on top of every other popup, then its Show. Showing an open popup runs the whole
    // opening again on the same instance.
    template <class T = TPopup>
    T* Show(E_Resource value) {
        T* popup = Get<T>(value);
        if (!popup) {
            if (Find(value)) log::Error("PopupManager.Show: " + std::string(E_ResourceName(value)) + " is of another class");
            return nullptr;
        }
        popup->transform()->SetAsLastSibling();
        popup->Show();
        return popup;
    }

    // The popup's Hide (animated for an AnimatorPopup) when it is registered and open in the
    // hierarchy; otherwise nothing.
    void Hide(E_Resource value) {
        if (TPopup* popup = Open(value)) popup->Hide();
    }
    // The same with its HideImmediately (never animated).
    void HideImmediately(E_Resource value) {
        if (TPopup* popup = Open(value)) popup->HideImmediately();
    }
    bool IsShow(E_Resource value) const { return Open(value) != nullptr; }

    // Closes every popup whose own object is on, at once, each running its close callback.
    void HideAll() {
        std::vector<Ref<TPopup>> open;
        for (const auto& [value, ref] : dicPopups)
            if (TPopup* p = ref.get(); p && p->gameObject()->activeSelf()) open.emplace_back(p);
        for (const Ref<TPopup>& p : open)
            if (p) p->HideImmediately();
    }

    // Among the popups whose own object is on (whatever their parents), the highest in sibling
    // order; null when none is.
    TPopup* currentPopup() const {
        TPopup* best = nullptr;
        int bestIndex = -1;
        for (const auto& [value, ref] : dicPopups) {
            TPopup* p = ref.get();
            if (!p || !p->gameObject()->activeSelf()) continue;
            int index = p->transform()->GetSiblingIndex();
            if (index > bestIndex) {
                best = p;
                bestIndex = index;
            }
        }
        return best;
    }

    // The back key, for the application's per-frame check: when the top-most popup is open in the
    // hierarchy it takes the key, and runs its AndroidBackButton only if it accepts the key (a
    // popup that refuses it swallows it). Returns whether a popup took the key; false leaves it to
    // the screens below.
    bool DispatchBackKey() {
        TPopup* top = currentPopup();
        if (!top || !top->gameObject()->activeInHierarchy()) return false;
        if (top->isApplyAndroidBackButton()) top->AndroidBackButton();
        return true;
    }

    // Forgets the value's popup (a popup destroyed after use).
    void Remove(E_Resource value) { dicPopups.erase(value); }

protected:
    std::map<E_Resource, Ref<TPopup>> dicPopups;

private:
    TPopup* Open(E_Resource value) const {
        TPopup* popup = Find(value);
        return (popup && popup->gameObject()->activeInHierarchy()) ? popup : nullptr;
    }

    TPopup* Create(E_Resource value) {
        const std::string& id = ResourceManager::Instance()->Get(value);
        if (id.empty()) {
            log::Error("PopupManager: no template for " + std::string(E_ResourceName(value)));
            return nullptr;
        }
        GameObject* go = Templates::Instantiate(id, this->gameObject());
        if (!go) return nullptr;  // logged by the bank
        TPopup* popup = go->GetComponent<TPopup>();
        if (!popup) {
            log::Error("PopupManager: template \"" + id + "\" has no popup on its root");
            DestroyImmediate(go);
            return nullptr;
        }
        popup->SetEResource(value);
        if (go->parent() != this->gameObject()) go->SetParent(this->gameObject());
        const Vector3 rest = go->transform()->localPosition();
        go->transform()->SetLocalPosition(rest.x, rest.y, 0);
        go->transform()->SetLocalScale(1, 1, 1);
        dicPopups[value] = popup;
        return popup;
    }
};

class PopupManager : public PopupSingletonForSceneObject<PopupManager, AbstractPopup> {};

}  // namespace mw
