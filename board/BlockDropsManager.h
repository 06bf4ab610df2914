#pragma once
// The level's two drop tables, refilled for every level. A plain singleton: the restart replaces it.
#include "board/BlockDrops.h"
#include "board/BlockSpecialDrops.h"
#include "shell/Singleton.h"

namespace mw {

class BlockDropsManager : public Singleton<BlockDropsManager> {
public:
    BlockDrops blockDrops;
    BlockSpecialDrops blockSpecialDrops;
};

}  // namespace mw
