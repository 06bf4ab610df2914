/*
 * Sets and reads an object's active state. Each method goes through Present first, so a component
 * whose object is null, dead or being destroyed is left alone and reads as not shown.
 */
#include "shell/DisplayComponent.h"

namespace mw {
namespace {
GameObject* Present(const Component& c) {
    GameObject* go = c.gameObject();
    return (go && go->life()->alive && !go->isBeingDestroyed()) ? go : nullptr;
}
}  // namespace

void DisplayComponent::Show() {
    if (GameObject* go = Present(*this)) go->SetActive(true);
}

void DisplayComponent::Hide() {
    if (GameObject* go = Present(*this)) go->SetActive(false);
}

bool DisplayComponent::IsShowInHierachy() const {
    GameObject* go = Present(*this);
    return go && go->activeInHierarchy();
}

bool DisplayComponent::IsShowSelf() const {
    GameObject* go = Present(*this);
    return go && go->activeSelf();
}

}  // namespace mw
