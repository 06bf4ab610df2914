/*
 * Fills the tables that tie map codes to piece kinds in the block pool and the tile pool. Row
 * makes one entry from a code range, a piece type and a factory, and Fill puts a list of entries
 * into a table. RegisterPieceTemplates names all the ranges, so a new kind is added there.
 */
#include "board/obstacle/PieceTemplates.h"

#include <string>

#include "board/ChildObjectPool.h"
#include "board/obstacle/BlockObstacles.h"
#include "board/obstacle/TileLayers.h"

namespace mw {
namespace {

template <class TPiece>
ChildObjectTemplate Row(int32_t min, int32_t max, const char* name, const char* sprite) {
    ChildObjectTemplate row;
    row.eMapDataMin = static_cast<E_MapData>(min);
    row.eMapDataMax = static_cast<E_MapData>(max);
    // The type_info object lives as long as the program, so keeping its address is fine.
    row.pieceType = &typeid(TPiece);
    // Copied into strings that the factory captures by value, so it does not depend on the
    // caller's pointers later.
    const std::string objectName = name;
    const std::string spriteName = sprite;
    // BuildArt is virtual, so kinds with extra parts, such as the magic bottle, build them here.
    // The map code is not set at this point; it arrives with SetData.
    row.templatePiece = [objectName, spriteName](GameObject* parent) -> ChildBase* {
        TPiece* piece = GameObject::Create(objectName, parent)->AddComponent<TPiece>();
        piece->BuildArt(spriteName.c_str());
        return piece;
    };
    return row;
}

void Fill(std::vector<ChildObjectTemplate>& table, std::vector<ChildObjectTemplate> rows, bool bOnlyEmpty) {
    // Each table is judged by itself, so one that was filled beforehand is kept while the empty
    // ones still get their rows. Otherwise the rows are replaced, not appended, and a repeated
    // call makes no duplicates.
    if (bOnlyEmpty && !table.empty()) return;
    table = std::move(rows);
}

}  // namespace

void RegisterPieceTemplates(bool bOnlyEmpty) {
    BlockChildObjectPool& blocks = *BlockChildObjectPool::Instance();
    Fill(blocks.arrLayeredTemplate,
         {Row<BlockBubble>(8001, 8010, "Bubble", "piece_bubble"),
          Row<BlockQMarkBox>(8011, 8020, "QuestionBox", "piece_question_box")},
         bOnlyEmpty);
    // The ranges do not overlap. Codes 5013-5020 and 5075-5080 have no row.
    Fill(blocks.arrBaseObstacleTemplate,
         {Row<BlockBlackVinyl>(5001, 5010, "BlackVinyl", "piece_black_vinyl"),
          Row<BlockRefrigerator>(5011, 5012, "Refrigerator", "piece_refrigerator"),
          Row<BlockDetergentContainer>(5021, 5030, "DetergentContainer", "piece_detergent"),
          Row<BlockMagicBottle>(5031, 5040, "MagicBottle", "piece_magic_bottle"),
          Row<BlockNoodlePlate>(5041, 5060, "Noodle", "piece_noodle"),
          Row<BlockPopsicle>(5061, 5070, "Popsicle", "piece_popsicle"),
          Row<BlockRollingPin>(5071, 5074, "RollingPin", "piece_rolling_pin"),
          Row<BlockCitrusBox>(5081, 5090, "CitrusBox", "piece_citrus_box"),
          Row<BlockMatchingBomb>(5091, 5100, "MatchingBomb", "piece_matching_bomb"),
          Row<BlockSproutPot>(5101, 5110, "SproutPot", "piece_sprout_pot"),
          Row<BlockSixPlate>(5111, 5120, "SixPlate", "piece_six_plate"),
          Row<BlockChocoBall>(5121, 5130, "ChocoBall", "piece_choco_ball"),
          Row<BlockCandyBox>(5131, 5140, "CandyBox", "piece_candy_box")},
         bOnlyEmpty);
    Fill(blocks.arrBaseBringDownTemplate, {Row<BlockBringDown>(6001, 6999, "BringDown", "piece_bring_down")}, bOnlyEmpty);

    TileChildObjectPool& tiles = *TileChildObjectPool::Instance();
    Fill(tiles.arrCoverTemplate, {Row<TileFlour>(3001, 3010, "Flour", "tile_flour")}, bOnlyEmpty);
    Fill(tiles.arrHiddenTemplate, {Row<TileTray>(2001, 2010, "Tray", "tile_tray")}, bOnlyEmpty);
    // Portal exits are plain TileImage pieces: the portal manager tells an exit by its code, not
    // by its type.
    Fill(tiles.arrBaseTemplate,
         {Row<TileImage>(1001, 1001, "Image", "tile_image"), Row<TileGoal>(1002, 1002, "Goal", "tile_goal"),
          Row<TilePortalIn>(1011, 1020, "PortalIn", "tile_portal_in"),
          Row<TileImage>(1021, 1030, "PortalOut", "tile_portal_out"),
          Row<TilePartition>(1031, 1032, "Partition", "tile_partition")},
         bOnlyEmpty);
    Fill(tiles.arrDecoTemplate, {Row<TileImage>(1, 999, "Deco", "tile_deco")}, bOnlyEmpty);
}

}  // namespace mw
