/*
 * Maps piece codes to the codes goals are counted under, and completes a partly filled service set
 * so the board can call through its pointers without null checks. WithDefaults works on a copy and
 * puts a quiet object in each null slot. A quiet object does nothing on a command and gives a
 * fixed answer to a question, and those answers steer the board's own branches. The quiet objects
 * are function-local statics without fields, so all completed sets can share them and no caller
 * owns or deletes them.
 */
#include "board/BoardServices.h"

#include "board/special/SpecialEffects.h"

namespace mw {

E_MapData IBoardGoals::GetMapDataForClearCondition(E_MapData code) {
    const int32_t c = ToInt(code);
    // Both ends of each range are exclusive: a code equal to a MIN or MAX marker is neither food
    // nor bring-down and gets lowered like the rest.
    const bool food = c > ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MIN) && c < ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MAX);
    const bool bringDown =
        c > ToInt(E_MapData::BASE_BLOCKS_BRINGDOWN_MIN) && c < ToInt(E_MapData::BASE_BLOCKS_BRINGDOWN_MAX);
    if (food || bringDown || c <= 0) return code;
    // Runs go from a last digit of 1 to the next 0: 5010 gives 5010 - 9 = 5001, while 5011 stays
    // 5011. Zero has to leave earlier, because (0 - 1) % 10 is -1 and would turn it into 1.
    return static_cast<E_MapData>(c - (c - 1) % 10);
}

namespace {

// With IsClearAll false, CheckClearCondition never moves the board to CLEAR, and NONE from Check
// keeps it from resetting the limit.
class QuietGoals final : public IBoardGoals {
public:
    void SetData(int32_t, const MapLevelLayerLayer*, int32_t) override {}
    void PlayStartAni() override {}
    E_CheckKind Check(E_MapData, E_MapData, const Vector3&, float) override { return E_CheckKind::NONE; }
    bool IsClearAll() const override { return false; }
    bool isSequenceCollect() const override { return false; }
    bool IsCurrentMission(E_MapData) const override { return false; }
};

// IsRemainCount lets OnTouchBlock accept taps without end. IsMoveMission skips the hurry-warning
// branch, which concerns only a time limit.
class QuietLimit final : public IBoardLimit {
public:
    void SetData(int32_t, int32_t) override {}
    bool IsRemainCount() const override { return true; }
    bool IsMoveMission() const override { return true; }
    void Decrease() override {}
    void ResetData() override {}
    void Pause() override {}
    void Resume() override {}
};

class QuietChef final : public IBoardChef {
public:
    void SetMode(int32_t) override {}
    void PlayStartAni() override {}
    void PlayCollectAni() override {}
    void ContinueGame() override {}
};

class QuietItemBar final : public IBoardItemBar {
public:
    void ShowWantAni() override {}
    void StopAllWantAni() override {}
    void Pause() override {}
    void Resume() override {}
    int32_t selectType() const override { return NONE; }
    void UseItem(int32_t) override {}
    void SetTextAll() override {}
    void HideItemPopup() override {}
};

class QuietEffects final : public IBoardEffects {
public:
    void ShowCreateSpecial(int32_t, E_MapData, const Vector3&, const Vector3&) override {}
    void ShowCreateSpecial(Transform*, const Vector3&) override {}
    void ShowHint(const Vector3&) override {}
    void HideHint() override {}
    void ShowShuffle() override {}
    void ShowWarning(bool) override {}
    bool IsShowWarning() const override { return false; }
    bool ShowChangePlaceTargeted(Block*) override { return false; }
    void HideChangePlaceTargeted() override {}
    void ShowInGameItem(int32_t, Block*) override {}
};

class QuietObstacleEffects final : public IBoardObstacleEffects {
public:
    void ShowDetergentContainer(const Vector3&) override {}
    void HideAllDetergentContainer() override {}
    void MatchingBomb(const Vector3&) override {}
};

class QuietLevel final : public IBoardLevel {
public:
    E_GameMode eGameMode() const override { return E_GameMode::LEVEL; }
    void OnFreshLevelStart(int32_t) override {}
    void SetLevelTitle(int32_t) override {}
    void ShowLevelStart() override {}
    void CheckClearStateRoutine(float) override {}
    void FailedLevel(float) override {}
    void EndGame() override {}
    void PlayLevelMusic() override {}
};

}  // namespace

BoardServices BoardServices::WithDefaults() const {
    static QuietGoals goalsQuiet;
    static QuietLimit limitQuiet;
    static QuietChef chefQuiet;
    static QuietItemBar itemBarQuiet;
    static QuietEffects effectsQuiet;
    static QuietLevel levelQuiet;
    static QuietObstacleEffects obstaclesQuiet;
    // The caller's set stays as it was; only the copy gets the defaults, and services already set
    // are kept.
    BoardServices out = *this;
    if (!out.goals) out.goals = &goalsQuiet;
    if (!out.limit) out.limit = &limitQuiet;
    if (!out.chef) out.chef = &chefQuiet;
    if (!out.itemBar) out.itemBar = &itemBarQuiet;
    if (!out.effects) out.effects = &effectsQuiet;
    if (!out.level) out.level = &levelQuiet;
    if (!out.special) out.special = QuietSpecialEffects();
    if (!out.outcome) out.outcome = QuietOutcome();
    if (!out.obstacles) out.obstacles = &obstaclesQuiet;
    return out;
}

}  // namespace mw
