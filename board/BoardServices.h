#pragma once
// What the board needs of the level scene: the goal panel, the move or time limit, the chef, the
// in-level item bar, the effects layer and the scene itself with its level routines. The board only
// calls these; the level scene implements them and hands them over with Board::SetServices. A service
// left unset is a quiet one (no goals, a limit that never runs out, no effects), so the board also runs
// on its own (benchmarks, tools).
#include <cstdint>
#include <string_view>

#include "board/map/E_MapData.h"
#include "board/map/MapLevelData.h"
#include "platform/engine/Vector.h"

namespace mw {

class Block;
class Transform;
class IBoardSpecialEffects;
class IBoardOutcome;

// The goal panel (the level's ClearCondition).
class IBoardGoals {
public:
    enum class E_CheckKind : int32_t { NONE = 0, COLLECT = 1, CLEAR_SEQUENCE = 2, CLEAR_ALL = 3 };

    // The code under which goals count a piece: food and bring-down codes unchanged, every other code
    // lowered to the first code of its run of ten (5003 -> 5001, 2004 -> 2001).
    static E_MapData GetMapDataForClearCondition(E_MapData code);

    virtual ~IBoardGoals() = default;
    // The goals of a level: goal j is cell j of the "Missions" layer with the count of property j.
    virtual void SetData(int32_t nLevel, const MapLevelLayerLayer* missions, int32_t nCollect) = 0;
    virtual void PlayStartAni() = 0;
    // Offers one emptied piece; a goal that takes it flies a collect sprite from the position.
    virtual E_CheckKind Check(E_MapData code, E_MapData goalCode, const Vector3& position, float delay) = 0;
    virtual bool IsClearAll() const = 0;
    virtual bool isSequenceCollect() const = 0;
    virtual bool IsCurrentMission(E_MapData code) const = 0;
};

// The move or time limit (the level's MissionCount). Decrease sets the board's state to FAIL when the
// last move is spent while the board is PLAYING; the time limit's clock does the same when it runs out.
class IBoardLimit {
public:
    virtual ~IBoardLimit() = default;
    virtual void SetData(int32_t nMoves, int32_t nSeconds) = 0;
    virtual bool IsRemainCount() const = 0;
    virtual bool IsMoveMission() const = 0;
    virtual void Decrease() = 0;
    virtual void ResetData() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

// The in-level chef (the level's Character). The mode is a Board::E_Mode value.
class IBoardChef {
public:
    virtual ~IBoardChef() = default;
    virtual void SetMode(int32_t eMode) = 0;
    virtual void PlayStartAni() = 0;
    virtual void PlayCollectAni() = 0;
    virtual void ContinueGame() = 0;
};

// The in-level item bar, its item popup and the player's item counts.
class IBoardItemBar {
public:
    // ItemInfo.E_Type values of the in-level items; below HAMMER nothing is aimed at a block.
    static constexpr int32_t NONE = -1;
    static constexpr int32_t HAMMER = 101;
    static constexpr int32_t CUTTER = 102;
    static constexpr int32_t STONE_MORTAR = 103;
    static constexpr int32_t CHANGE_PLACE = 104;

    virtual ~IBoardItemBar() = default;
    virtual void ShowWantAni() = 0;
    virtual void StopAllWantAni() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // The item picked in the in-level item popup, NONE when none.
    virtual int32_t selectType() const = 0;
    // Spends one item of the kind from the player's items.
    virtual void UseItem(int32_t eType) = 0;
    // Every item button refreshes its count.
    virtual void SetTextAll() = 0;
    // Hides the in-level item popup.
    virtual void HideItemPopup() = 0;
};

// The effects layer (the level's GameEffectManager). The board never waits for an effect to end.
class IBoardEffects {
public:
    virtual ~IBoardEffects() = default;
    // A copy of a block flying from a group member to the tapped block.
    virtual void ShowCreateSpecial(int32_t nBlockType, E_MapData eMapData, const Vector3& from, const Vector3& to) = 0;
    // The burst on a block that has just become a special.
    virtual void ShowCreateSpecial(Transform* target, const Vector3& position) = 0;
    virtual void ShowHint(const Vector3& position) = 0;
    virtual void HideHint() = 0;
    virtual void ShowShuffle() = 0;
    virtual void ShowWarning(bool bShow) = 0;
    virtual bool IsShowWarning() const = 0;
    // The swap item's pick; true when the swap goes ahead with this block.
    virtual bool ShowChangePlaceTargeted(Block* block) = 0;
    virtual void HideChangePlaceTargeted() = 0;
    // Plays an in-level item on a block; the item's effect clears its cells through Board::ExplodeBlock.
    virtual void ShowInGameItem(int32_t eType, Block* block) = 0;
};

// The obstacles' effects on the effects layer (the level's GameEffectManager).
class IBoardObstacleEffects {
public:
    virtual ~IBoardObstacleEffects() = default;
    // A hit detergent bottle waits, armed, at this world position until the turn ends.
    virtual void ShowDetergentContainer(const Vector3& position) = 0;
    // Every armed bottle plays its spurt and goes.
    virtual void HideAllDetergentContainer() = 0;
    // A matching bomb's burst over the tile of a neighbour it hit.
    virtual void MatchingBomb(const Vector3& position) = 0;
};

// The level scene (Game) and the level routines that follow the board's states.
class IBoardLevel {
public:
    // Game.E_GameMode values.
    enum class E_GameMode : int32_t { NONE = 0, LEVEL = 1, CHALLENGE = 2, REPLAY = 3 };

    virtual ~IBoardLevel() = default;
    virtual E_GameMode eGameMode() const = 0;

    // A fresh level start (not a rebuild): the level-started event in story mode, one life spent, the
    // per-level flags ("new_food", "use_continue_ad", "use_shuffle_ad") back to 0.
    virtual void OnFreshLevelStart(int32_t nLevel) = 0;
    virtual void SetLevelTitle(int32_t nLevel) = 0;
    // Shows the level-start banner; its close slides the board back (Board::originalPosition) and
    // switches input on.
    virtual void ShowLevelStart() = 0;

    // The outcome routines, started by the board's state at rest.
    virtual void CheckClearStateRoutine(float fDelay) = 0;
    virtual void FailedLevel(float fDelay) = 0;
    virtual void EndGame() = 0;

    // The level's music track again (a goal of a sequence was met while the hurry warning showed).
    virtual void PlayLevelMusic() = 0;
};

struct BoardServices {
    IBoardGoals* goals = nullptr;
    IBoardLimit* limit = nullptr;
    IBoardChef* chef = nullptr;
    IBoardItemBar* itemBar = nullptr;
    IBoardEffects* effects = nullptr;
    IBoardLevel* level = nullptr;
    // The special animations and the colour shake, and the failure routines of a board without moves.
    IBoardSpecialEffects* special = nullptr;
    IBoardOutcome* outcome = nullptr;
    IBoardObstacleEffects* obstacles = nullptr;

    // The same set with every unset service replaced by the quiet one.
    BoardServices WithDefaults() const;
};

}  // namespace mw
