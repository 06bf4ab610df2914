/*
 * Registers the block and tile templates and instantiates them through one shared helper. The art
 * bank supplies the ids when it exists; otherwise each class's TEMPLATE_NAME serves, and
 * registering and instantiating choose the id in the same way so that they meet.
 */
#include "board/BoardTemplates.h"

#include "board/Block.h"
#include "board/Tile.h"
#include "platform/core/Log.h"
#include "platform/engine/Templates.h"
#include "ui/common/CommonResource.h"

namespace mw {
namespace {

template <class T>
T* Instantiate(const std::string& id, GameObject* parent, GameObject* (*build)(GameObject*)) {
    // Registration happens on first demand, so a caller needs no set-up call beforehand.
    if (!Templates::Has(id)) RegisterBoardTemplates();
    GameObject* go = Templates::Instantiate(id, parent);
    T* made = go ? go->GetComponent<T>() : nullptr;
    if (!made) {
        if (go) {
            log::Error("the \"" + id + "\" template builds no " + T::TEMPLATE_NAME + "; the board's own is used");
            // The wrong object goes at once, so it does not stay under the parent beside its
            // replacement.
            DestroyImmediate(go);
        }
        go = build(parent);
        made = go->GetComponent<T>();
    }
    // Tile::BuildTemplate leaves its object switched off, so both paths end by switching it on.
    go->SetActive(true);
    return made;
}

}  // namespace

void RegisterBoardTemplates() {
    CommonResource* bank = CommonResource::Instance();
    Templates::Register(bank ? bank->block : Block::TEMPLATE_NAME, &Block::BuildTemplate);
    Templates::Register(bank ? bank->tile : Tile::TEMPLATE_NAME, &Tile::BuildTemplate);
}

Block* InstantiateBlock(GameObject* parent) {
    CommonResource* bank = CommonResource::Instance();
    return Instantiate<Block>(bank ? bank->block : Block::TEMPLATE_NAME, parent, &Block::BuildTemplate);
}

Tile* InstantiateTile(GameObject* parent) {
    CommonResource* bank = CommonResource::Instance();
    return Instantiate<Tile>(bank ? bank->tile : Tile::TEMPLATE_NAME, parent, &Tile::BuildTemplate);
}

}  // namespace mw
