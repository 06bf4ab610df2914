/*
 * Reads the running level for headless scripts: its state goes out as ordered JSON, and a board
 * cell can be turned into the screen point of its block. Both entry points begin at Game::TryGet
 * and go on to the game's board, so they answer at any time, level or no level.
 * MakeLevelScriptHooks hands the two to the runner, which puts the board's part under its own key
 * of the dump.
 */
#include "level/BoardDump.h"

#include "board/Board.h"
#include "board/ChildBase.h"
#include "level/ClearCondition.h"
#include "level/Game.h"
#include "level/GameUI.h"
#include "level/MissionCount.h"
#include "platform/runner/HeadlessRunner.h"

namespace mw {

namespace {

const char* StateName(Board::E_GameState s) {
    switch (s) {
        case Board::E_GameState::NONE: return "NONE";
        case Board::E_GameState::READY: return "READY";
        case Board::E_GameState::PLAYING: return "PLAYING";
        case Board::E_GameState::CLEAR: return "CLEAR";
        case Board::E_GameState::FAIL: return "FAIL";
        case Board::E_GameState::BONUS_START: return "BONUS_START";
        case Board::E_GameState::BONUS_END: return "BONUS_END";
        case Board::E_GameState::GAME_END: return "GAME_END";
    }
    // The switch has no default label, so a compiler that warns about unhandled enumerators points
    // here when a state is added. At run time such a value prints as "?".
    return "?";
}

const char* SpecialName(Block::E_Special s) {
    switch (s) {
        case Block::E_Special::LINE_WIDTH: return "LINE_WIDTH";
        case Block::E_Special::LINE_HEIGHT: return "LINE_HEIGHT";
        case Block::E_Special::RANGE: return "RANGE";
        case Block::E_Special::COLOR: return "COLOR";
        default: break;
    }
    // The preview badges of a group that would make a special, and none.
    const int32_t k = static_cast<int32_t>(s);
    // The sign decides for whatever has no case above: negative is NONE, zero or more is PREVIEW.
    // A new special without its own case would therefore be dumped as PREVIEW.
    return k < 0 ? "NONE" : "PREVIEW";
}

const char* ModeName(IBoardLevel::E_GameMode m) {
    switch (m) {
        case IBoardLevel::E_GameMode::NONE: return "NONE";
        case IBoardLevel::E_GameMode::LEVEL: return "LEVEL";
        case IBoardLevel::E_GameMode::CHALLENGE: return "CHALLENGE";
        case IBoardLevel::E_GameMode::REPLAY: return "REPLAY";
    }
    return "?";
}

}  // namespace

nlohmann::ordered_json DumpBoard() {
    nlohmann::ordered_json j;
    Game* game = Game::TryGet();
    Board* board = game ? game->board : nullptr;
    // Written before the board is tested, so the key is there in every dump. The rest hangs on the
    // board alone: a hidden level that still has one dumps its cells too.
    j["shown"] = game && game->IsShow();
    if (!board) return j;
    j["level"] = board->currentLevel();
    j["mode"] = ModeName(game->eGameMode());
    j["state"] = StateName(board->eGameState());
    j["touchEnabled"] = board->touchEnabled();
    // sizeRow bounds x and sizeColumn bounds y, here as in the loops below.
    j["width"] = board->sizeRow();
    j["height"] = board->sizeColumn();
    nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
    // Rows go from the highest y down. A board 2 wide and 2 high lists (0,1), (1,1), (0,0), (1,0);
    // cells without a block are skipped, so read x and y, not the index.
    for (int32_t y = board->sizeColumn() - 1; y >= 0; --y) {
        for (int32_t x = 0; x < board->sizeRow(); ++x) {
            const Block* b = board->GetBlock(x, y);
            if (!b) continue;
            nlohmann::ordered_json cell;
            cell["x"] = x;
            cell["y"] = y;
            cell["colour"] = b->blockType();
            cell["special"] = SpecialName(b->eSpecial());
            cell["code"] = ToInt(b->eMapData());
            // Made an array explicitly: a block without pieces then dumps [] and not null.
            nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
            for (const ChildBase* piece : b->childList())
                if (piece) pieces.push_back(ToInt(piece->eMapData()));
            cell["pieces"] = std::move(pieces);
            blocks.push_back(std::move(cell));
        }
    }
    j["blocks"] = std::move(blocks);
    nlohmann::ordered_json goals = nlohmann::ordered_json::array();
    if (game->gameUI && game->gameUI->clearCondition) {
        for (const ClearCondition::Goal& g : game->gameUI->clearCondition->goals())
            goals.push_back({{"code", ToInt(g.eMapData)}, {"total", g.nTotal}, {"left", g.nRemain}});
    }
    j["goals"] = std::move(goals);
    if (game->gameUI && game->gameUI->missionCount) {
        const MissionCount& limit = *game->gameUI->missionCount;
        j["limit"] = {{"kind", limit.IsMoveMission() ? "moves" : "seconds"}, {"left", limit.GetRemainCount()}};
    }
    return j;
}

bool CellScreenPoint(int x, int y, Vector2& screen, std::string& why) {
    Game* game = Game::TryGet();
    Board* board = game ? game->board : nullptr;
    // A board implies a game, so testing the board first keeps game->IsShow() off a null pointer.
    if (!board || !game->IsShow()) {
        why = "no level shows";
        return false;
    }
    if (!board->IsInBoard(x, y)) {
        why = "outside the " + std::to_string(board->sizeRow()) + " x " + std::to_string(board->sizeColumn()) +
              " board";
        return false;
    }
    Block* block = board->GetBlock(x, y);
    if (!block) {
        why = "no block there";
        return false;
    }
    if (!runner::ScreenPointOf(block->gameObject(), screen)) {
        why = "the block is not on screen";
        return false;
    }
    return true;
}

runner::GameHooks MakeLevelScriptHooks() {
    runner::GameHooks hooks;
    hooks.cellScreenPoint = &CellScreenPoint;
    // Captures nothing and looks the game up on each call, so the hooks can be made before a level
    // stands.
    hooks.addToDump = [](nlohmann::ordered_json& dump) { dump["board"] = DumpBoard(); };
    return hooks;
}

}  // namespace mw
