#pragma once
// The board's object templates, registered under the art bank's ids: the block and the tile.
#include "platform/engine/GameObject.h"

namespace mw {

class Block;
class Tile;

// Registers the block and tile templates under CommonResource's `block` and `tile` ids.
void RegisterBoardTemplates();

// A block or a tile made from the art bank's template under `parent`, switched on. The board's own
// template stands in when the registered one is missing or builds something else.
Block* InstantiateBlock(GameObject* parent);
Tile* InstantiateTile(GameObject* parent);

}  // namespace mw
