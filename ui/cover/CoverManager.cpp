/*
 * Blocks the screen for as long as the list of held keys is not empty. Every way of showing the
 * cover goes through ShowWithImageAndAddDic, which records the key, switches the object on and
 * clears the icon; the icon is then set at once or by a routine that waits. Hide takes a key out
 * and switches the object off with the last one.
 */
#include "ui/cover/CoverManager.h"

#include <algorithm>

#include "shell/WaitCache.h"

namespace mw {

namespace {
void SetActiveIfAlive(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get(); g && !g->isBeingDestroyed()) g->SetActive(on);
}
}  // namespace

void CoverManager::PellmoorAwake() {
    SingletonForSceneObject::PellmoorAwake();
    gameObject()->SetActive(false);
}

bool CoverManager::IsHeld(const CoverKey& key) const {
    return std::find(_listCallee.begin(), _listCallee.end(), key) != _listCallee.end();
}

void CoverManager::ShowWithImageAndAddDic(const CoverKey& key) {
    // A key is listed once however often it is shown, so two shows under AD need a single Hide.
    if (!IsHeld(key)) _listCallee.push_back(key);
    GameObject* go = gameObject();
    if (go && !go->isBeingDestroyed()) go->SetActive(true);
    SetActiveIfAlive(goBlackBg, true);
    // The icon is shared by all holders: a new show clears it even if an earlier holder had it on.
    SetActiveIfAlive(goIcon, false);
}

void CoverManager::ShowImmediately(const CoverKey& key, bool showImage) {
    ShowWithImageAndAddDic(key);
    SetShowImage(showImage);
}

void CoverManager::ShowDelay(const CoverKey& key, bool showImage, float delay) {
    ShowWithImageAndAddDic(key);
    // An object switched off by a parent cannot host the wait; the icon then simply never comes.
    if (isActiveAndEnabled()) StartRoutine(DoLoadingRoutine(key, showImage, delay));
}

// The key is taken by value because the routine outlives the caller's reference.
Routine CoverManager::DoLoadingRoutine(CoverKey key, bool showImage, float delay) {
    co_await WaitCache::WaitForSeconds(delay);
    if (IsHeld(key)) SetShowImage(showImage);
}

void CoverManager::SetShowImage(bool show) { SetActiveIfAlive(goIcon, show); }

void CoverManager::Hide(const CoverKey& key) {
    auto it = std::find(_listCallee.begin(), _listCallee.end(), key);
    if (it == _listCallee.end()) return;
    _listCallee.erase(it);
    if (_listCallee.empty()) {
        GameObject* go = gameObject();
        if (go && !go->isBeingDestroyed()) go->SetActive(false);  // ends every pending icon wait
    }
}

bool CoverManager::IsShowInHierarchy() const {
    GameObject* go = gameObject();
    return go && go->life()->alive && !go->isBeingDestroyed() && go->activeInHierarchy();
}

bool CoverManager::iconShown() const {
    GameObject* g = goIcon.get();
    return g && g->activeInHierarchy();
}

}  // namespace mw
