/*
 * Carries a popup through showing and hiding: Show fades the dim in, switches the object on and
 * runs the show callback, while Hide fades the dim out, runs the hide callback and then switches
 * the object off. The flag bNowShow and the object's active state together decide whether it
 * counts as hidden. A popup marked to be destroyed after use is removed by the disable that ends
 * its hide.
 */
#include "ui/popup/AbstractPopup.h"

#include "platform/render/Color.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/Image.h"
#include "shell/sound/SoundManager.h"
#include "ui/popup/PopupManager.h"

namespace mw {

namespace {
constexpr render::Color kDimClear{0, 0, 0, 0};
constexpr render::Color kDimShown{0, 0, 0, AbstractPopup::DIM_ALPHA};
}  // namespace

void AbstractPopup::Awake() {
    _bApplyAndroidBackButton = true;
    _destroyAfterUse = false;
    PellmoorAwake();
}

void AbstractPopup::OnDisable() { PellmoorOnDisable(); }
void AbstractPopup::OnDestroy() { PellmoorOnDestroy(); }

void AbstractPopup::ShowState() {
    SetAtShow();
    bNowShow = true;
    GameObject* go = gameObject();
    if (!go->isBeingDestroyed()) go->SetActive(true);
}

void AbstractPopup::Show() {
    ShowState();
    OnShow();
}

void AbstractPopup::OnShow() { RunOnce(delegateOnShow); }

void AbstractPopup::Hide() { HideImmediately(); }

void AbstractPopup::HideImmediately() {
    if (IsHide()) return;
    SetAtHide();
    // Cleared before OnHide, so that a true value after the callback can only mean the popup was
    // shown again.
    bNowShow = false;
    OnHide();
}

void AbstractPopup::OnHide() {
    // The callback may destroy this popup, so no member may be touched until the Ref has been
    // tested.
    Ref<AbstractPopup> self(this);
    RunOnce(delegateOnHide);
    if (!self) return;
    // A close callback that opened this popup again leaves it open.
    GameObject* go = gameObject();
    if (!bNowShow && !go->isBeingDestroyed()) go->SetActive(false);
}

void AbstractPopup::AndroidBackButton() { Hide(); }

void AbstractPopup::PellmoorOnDisable() {
    if (!_destroyAfterUse) return;
    // Only a registry that still exists forgets it: a disable during teardown must not make one.
    if (PopupManager* registry = PopupManager::TryGet()) registry->Remove(_eResource);
    GameObject* go = gameObject();
    if (!go->isBeingDestroyed()) Destroy(go);
}

void AbstractPopup::PellmoorOnDestroy() {
    delegateOnShow = nullptr;
    delegateOnHide = nullptr;
}

void AbstractPopup::SetAtShow() {
    ui::Image* dim = imageBlockBg.get();
    if (!dim) return;
    // Every show fades from clear, even when an earlier fade-out had not finished.
    dim->SetColor(kDimClear);
    tween::Color(dim, kDimShown, TIME);
    PlaySFX(E_SFX::zib_sfx_pop_in);
}

void AbstractPopup::SetAtHide() {
    ui::Image* dim = imageBlockBg.get();
    // Without a dim image the closing sound is skipped too.
    if (!dim) return;
    tween::Color(dim, kDimClear, TIME);
    PlaySFX(E_SFX::zib_sfx_pop_out);
}

bool AbstractPopup::IsHide() const {
    GameObject* go = gameObject();
    // A popup under an inactive parent also counts as hidden, so HideImmediately then does
    // nothing.
    return !bNowShow || !go->activeInHierarchy();
}

}  // namespace mw
