#pragma once
// The templates of the level popup ("PopupGameLevel") and the level-start banner ("PopupLevelStart").
namespace mw {

class GameObject;

void RegisterLevelPopupTemplates();
GameObject* BuildPopupGameLevel(GameObject* parent);
GameObject* BuildPopupLevelStart(GameObject* parent);

}  // namespace mw
