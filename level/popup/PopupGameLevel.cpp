/*
 * Runs the popup around a level: it fills the start or the fail form, takes the player's choice
 * and passes it on to the lobby and the level scene. SetData picks the form, and the forms'
 * buttons come back to the popup through callbacks set in PellmoorAwake. A choice that closes the
 * popup is only recorded in a few fields before Hide; OnHide reads them and acts, so they must be
 * set first. Phase progress is not stored but worked out each time from the cleared level and the
 * mode table.
 */
#include "level/popup/PopupGameLevel.h"

#include <string>

#include "board/Board.h"
#include "data/player/AppEventUtil.h"
#include "data/player/UserInfo.h"
#include "data/table/TableManager.h"
#include "data/table/Tables.h"
#include "data/topbar/TopGoodsUI.h"
#include "level/LevelPlayer.h"
#include "level/LevelStandIns.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/WaitCache.h"
#include "shell/services/StartupServices.h"
#include "shell/sound/SoundManager.h"
#include "ui/cover/CoverManager.h"
#include "ui/popup/PopupManager.h"

namespace mw {

namespace {

// A part the template did not fill is skipped, so callers need no check of their own.
void SetShown(const Ref<GameObject>& go, bool bOn) {
    if (GameObject* g = go.get()) g->SetActive(bOn);
}

// The same for a component: its whole game object is switched, not just the component.
template <class T>
void SetShown(const Ref<T>& part, bool bOn) {
    if (T* p = part.get()) p->gameObject()->SetActive(bOn);
}

// Null until the tables have finished loading. Callers then show no phase and no progress instead
// of reading a half-filled table.
const Table_mode* ModeTable() {
    TableManager* tables = TableManager::TryGet();
    return tables && tables->isLoadComplete() ? &tables->Getmode() : nullptr;
}

// Without a player this is 0, which makes level 1 the current one.
int32_t ClearedLevel() {
    services::Player* player = services::StartupServices::Get().player.get();
    return player ? player->clearedLevel() : 0;
}

const char* ModeName(int32_t eMode) {
    switch (static_cast<Board::E_Mode>(eMode)) {
        case Board::E_Mode::INGREDIENTS_PREPARATION: return "INGREDIENTS_PREPARATION";
        case Board::E_Mode::COOKING: return "COOKING";
        case Board::E_Mode::PLATING: return "PLATING";
        case Board::E_Mode::DAILY_CHALLENGE: return "DAILY_CHALLENGE";
        default: return "NONE";
    }
}

ILevelAppEvents& EventsOr(ILevelAppEvents* events) { return events ? *events : ILevelAppEvents::Quiet(); }

}  // namespace

// ---- step rows and progress tabs ----

void GameLevelProgressModeStep::Show(int32_t nMode, int32_t nProgress, int32_t nCurrentMode) {
    DisplayComponent::Show();
    // With 2 levels done in a row of 4, cells 0 and 1 get the tick and the cat stands on cell 2.
    for (size_t i = 0; i < arrGoCheck.size(); ++i) SetShown(arrGoCheck[i], static_cast<int32_t>(i) < nProgress);
    // The cat stands on the level to play next, only in the phase that level belongs to.
    const int32_t cat = nCurrentMode < nMode ? -1 : nProgress;
    // A later phase has progress 0, which would put the cat on its first cell, so -1 is used to
    // match none. In a finished phase the progress equals the number of levels, one past the last
    // index, and again no cell matches.
    for (size_t i = 0; i < arrGoCat.size(); ++i) SetShown(arrGoCat[i], static_cast<int32_t>(i) == cat);
}

// The dish index counts from 0. In dish 0 the phases 0, 1 and 2 give rows of 3, 4 and 3; from dish
// 1 on the phase no longer matters.
GameLevelProgressMode::E_StepType GameLevelProgressMode::StepTypeOf(int32_t nMode, int32_t nDishIndex) {
    if (nDishIndex > 0) return E_StepType::FIVE;
    return nMode == 1 ? E_StepType::FOUR : E_StepType::THREE;
}

void GameLevelProgressMode::SetStep(E_StepType eType, int32_t nMode, int32_t nProgress, int32_t nCurrentMode) {
    const std::array<std::pair<E_StepType, GameLevelProgressModeStep*>, 3> rows{
        {{E_StepType::THREE, steps3.get()}, {E_StepType::FOUR, steps4.get()}, {E_StepType::FIVE, steps5.get()}}};
    for (const auto& [type, row] : rows) {
        if (!row) continue;
        if (type == eType) {
            row->Show(nMode, nProgress, nCurrentMode);
        } else {
            row->Hide();
        }
    }
}

// Each call adds another subscription, so a second one would run SetMode and the sound twice per
// tap.
void GameLevelProgress::BindTabs() {
    for (int32_t i = 0; i < MODE_COUNT; ++i) {
        ui::Button* b = arrButtonTabOff[static_cast<size_t>(i)].get();
        if (!b) continue;
        Ref<GameLevelProgress> self(this);
        b->onClick().SubscribeForLifetime([self, i] {
            if (!self) return;
            PlaySFX(E_SFX::zib_sfx_button_tap);
            self->SetMode(i);
        });
    }
}

std::optional<GameLevelProgress::Levels> GameLevelProgress::TryGetLevels(int32_t nMode, int32_t nClearedLevel,
                                                                          const Table_mode& modes) {
    const int32_t current = nClearedLevel + 1;
    // p is the asked phase's row within the current dish, q the row the current level lies in.
    // Both point into the same table, so p == q further down means the asked phase is the one
    // being played.
    const Table_modeRow* p = modes.GetRowByMode(nMode, UserInfo::GetCurrentLevelIndex(current));
    const Table_modeRow* q = modes.GetRowByLevel(current);
    if (!p) return std::nullopt;
    Levels out;
    // Both ends count: a phase from level 4 to 7 has 4 levels.
    out.total = p->end_level - p->start_level + 1;
    const int32_t k = UserInfo::GetModularLevel(current);
    // In the current phase, a start_level of 4 and k = 5 give a progress of 2. Otherwise the phase
    // lies ahead when k + 1 is still below its start, and counts as finished when it is not.
    if (p == q) {
        out.progress = k - p->start_level + 1;
    } else if (k + 1 < p->start_level) {
        out.progress = 0;
    } else {
        out.progress = out.total;
    }
    return out;
}

std::optional<GameLevelProgress::Levels> GameLevelProgress::TryGetLevels(int32_t nMode) const {
    const Table_mode* modes = ModeTable();
    if (!modes) return std::nullopt;
    return TryGetLevels(nMode, ClearedLevel(), *modes);
}

// Redraws everything for the chosen tab: the step row, both faces of each tab, the ticks and the
// text. It looks at a phase without changing the player's progress, so it can run on any tap.
void GameLevelProgress::SetMode(int32_t nMode) {
    _eMode = nMode;
    const int32_t current = ClearedLevel() + 1;
    const Table_mode* modes = ModeTable();
    const Table_modeRow* q = modes ? modes->GetRowByLevel(current) : nullptr;
    const std::optional<Levels> levels = TryGetLevels(nMode);
    // Without levels the row shows no ticks. Without a row for the current level the chosen phase
    // stands in for it, which keeps the cat on the step after the last tick.
    if (GameLevelProgressMode* rows = gameLevelProgressMode.get())
        rows->SetStep(GameLevelProgressMode::StepTypeOf(nMode, UserInfo::GetCurrentLevelIndex(current)), nMode,
                      levels ? levels->progress : 0, q ? q->mode : nMode);
    for (int32_t i = 0; i < MODE_COUNT; ++i) {
        const size_t at = static_cast<size_t>(i);
        SetShown(arrButtonTabOff[at], i != nMode);
        SetShown(arrGoTabOn[at], i == nMode);
        // Each tab asks for its own progress, so finished phases keep their tick while another tab
        // is open.
        const std::optional<Levels> own = TryGetLevels(i);
        SetShown(arrGoTabOffCheck[at], own && own->progress >= own->total);
        SetShown(arrGoTabCheck[at], i == nMode && levels && levels->progress >= levels->total);
    }
    if (ui::Text* text = textProgress.get())
        text->SetText(levels ? std::to_string(levels->progress) + "/" + std::to_string(levels->total) : "");
}

// ---- the two panels ----

void GameLevelBase::Bind() {
    if (ui::Button* b = buttonStart.get()) {
        // The tap goes through the virtual OnClickStart, so a derived form can add to it without
        // binding again.
        Ref<GameLevelBase> self(this);
        b->onClick().SubscribeForLifetime([self] {
            if (self) self->OnClickStart();
        });
    }
}

void GameLevelBase::SetData(int32_t nLevel, LevelGameMode eGameMode) {
    // A story level and a replay show their number, a challenge has none to show. For another mode
    // the label stays as the last call left it.
    if (eGameMode == LevelGameMode::LEVEL || eGameMode == LevelGameMode::REPLAY) {
        if (ui::Text* t = textLevelCount.get()) t->SetText(std::to_string(nLevel));
        SetShown(textLevelCount, true);
        SetShown(goLevel, true);
    } else if (eGameMode == LevelGameMode::CHALLENGE) {
        SetShown(textLevelCount, false);
        SetShown(goLevel, false);
    }
}

void GameLevelBase::OnClickStart() {
    if (_onStart) _onStart();
}

// The picture follows nLevel, while the progress tabs follow the player's cleared level. That is
// why only LEVEL shows the tabs: for a replay the two would speak of different levels.
void GameLevelStart::SetData(int32_t nLevel, LevelGameMode eGameMode) {
    GameLevelBase::SetData(nLevel, eGameMode);
    _eGameMode = eGameMode;
    const Table_mode* modes = ModeTable();
    const Table_modeRow* row = modes ? modes->GetRowByLevel(nLevel) : nullptr;
    // -1 matches no index, so a level without a row shows no phase picture.
    _nMode = row ? row->mode : -1;
    for (size_t i = 0; i < arrGoMode.size(); ++i) SetShown(arrGoMode[i], static_cast<int32_t>(i) == _nMode);
    const bool bProgress = eGameMode == LevelGameMode::LEVEL && row;
    SetShown(gameLevelProgress, bProgress);
    if (bProgress && gameLevelProgress) gameLevelProgress->SetMode(_nMode);
}

void GameLevelStart::OnClickStart() {
    // The popup's start callback runs first; the event follows for each tap, also when StartGame
    // turned it away for want of a life.
    GameLevelBase::OnClickStart();
    EventsOr(appEvents).GameMode(ModeName(_nMode));
}

// Replaces the base version without calling it. The template puts one button into both buttonStart
// and buttonRestart, and binding each would start the level twice per tap.
void GameLevelFail::Bind() {
    if (ui::Button* b = buttonRestart.get()) {
        Ref<GameLevelFail> self(this);
        b->onClick().SubscribeForLifetime([self] {
            if (self) self->OnClickStart();
        });
    }
    if (ui::Button* b = buttonLevelSkip.get()) {
        Ref<GameLevelFail> self(this);
        b->onClick().SubscribeForLifetime([self] {
            if (self) self->OnClickLevelSkip();
        });
    }
}

void GameLevelFail::SetData(int32_t nLevel, LevelGameMode eGameMode, std::function<void()> onSkip) {
    GameLevelBase::SetData(nLevel, eGameMode);
    _eGameMode = eGameMode;
    _onSkip = std::move(onSkip);
    // A stored count of 4 still gives the plain retry, 5 brings the skip. Replays and challenges
    // never offer it, whatever the count.
    const bool bSkip = eGameMode == LevelGameMode::LEVEL && AppEventUtil::GetLevelFailCount() > SKIP_AFTER_FAILS;
    SetShown(goRestart, !bSkip);
    SetShown(goRestartAndSkip, bSkip);
}

// The visible block is itself the record of the offer; there is no separate flag. activeSelf reads
// the block's own switch, so the answer holds even while the form around it is hidden.
bool GameLevelFail::IsAvailableSkip() const {
    const GameObject* go = goRestartAndSkip.get();
    return go && go->activeSelf();
}

// Sells a skip in a fixed order: check the offer and the coins, raise the cover, report the level
// to the server, and only on success credit the level and take the coins. A failed report
// therefore costs nothing.
void GameLevelFail::OnClickLevelSkip() {
    PlaySFX(E_SFX::zib_sfx_button_tap);
    // Only where the skip is offered; a stale tap on a hidden button skips nothing.
    if (!IsAvailableSkip()) return;
    services::StartupServices& s = services::StartupServices::Get();
    const int32_t price = s.tables ? s.tables->ConfigValue(CONFIG_SKIP_COIN) : 0;
    // Having exactly the price is enough. Nothing is taken yet; this only turns away a player who
    // is short, and it also ensures that s.player can be used below.
    if (!s.player || s.player->GetCoin() < price) {
        if (const auto& shop = TopGoodsUI::Services::Get().showShop) {
            shop(TopGoodsUI::E_Type::COIN);
        } else {
            log::Info("GameLevelFail: the shop is not there to buy coins");
        }
        return;
    }
    // Raised before the request so nothing else can be tapped while it runs. Each way out from
    // here has to hide it again: onSuccess, OnSkipFailed and the second branch of onFail.
    if (CoverManager* cover = CoverManager::TryGet()) cover->ShowImmediately(CoverManager::E_Type::LEVEL_SKIP, false);
    EventsOr(appEvents).LevelSkip();
    // Without a server id the report is not sent and nothing would answer: the skip fails at once.
    if (!s.gameServer || !s.player->isValidUID()) {
        OnSkipFailed();
        return;
    }
    Ref<GameLevelFail> self(this);
    // The answer can come after this function has returned, so the services are fetched anew. The
    // price is carried along, so the player pays the amount that was checked. The credit and the
    // payment do not depend on the popup still being there; only the closing callback does.
    auto onSuccess = [self, price] {
        services::StartupServices& st = services::StartupServices::Get();
        if (st.player) st.player->AddClearedLevel();
        AppEventUtil::ResetLevelFailCount();
        ILevelPlayer::Get().SpendCoin(price);
        if (CoverManager* cover = CoverManager::TryGet()) cover->Hide(CoverManager::E_Type::LEVEL_SKIP);
        if (self && self->_onSkip) self->_onSkip();
    };
    // If the form is gone there is nobody to show the message to, but the cover must still come
    // down or it would stay over the screen.
    auto onFail = [self] {
        if (self) {
            self->OnSkipFailed();
        } else if (CoverManager* cover = CoverManager::TryGet()) {
            cover->Hide(CoverManager::E_Type::LEVEL_SKIP);
        }
    };
    s.gameServer->GameEnd(true, 0, 0, onSuccess, onFail);
}

// The common end of a failed skip, whether no report could be sent or the server's answer was a
// failure. The popup stays open, so the player can try again or leave.
void GameLevelFail::OnSkipFailed() {
    if (CoverManager* cover = CoverManager::TryGet()) cover->Hide(CoverManager::E_Type::LEVEL_SKIP);
    // The failed report's mark must not hold back the credit of the next level won.
    ILevelPlayer::Get().ClearReportError();
    services::StartupServices& s = services::StartupServices::Get();
    if (!s.messageBoxes) return;
    services::MessageBoxRequest request;
    request.stringId = STRING_NETWORK_ERROR;
    s.messageBoxes->Show(std::move(request));
}

// ---- the popup ----

IReadyItem& PopupGameLevel::bar() { return readyItem ? *readyItem : IReadyItem::Quiet(); }

// Joins the two forms to the popup. A start tap runs from the button to the form's OnClickStart,
// from there to the callback set here and on to StartGame. Each handler tests its Ref first,
// because a tap may arrive when the popup is gone.
void PopupGameLevel::PellmoorAwake() {
    Ref<PopupGameLevel> self(this);
    if (ui::Button* x = buttonX.get())
        x->onClick().SubscribeForLifetime([self] {
            if (self) self->OnClickX();
        });
    if (GameLevelStart* start = gameLevelStart.get()) {
        start->Bind();
        start->SetOnStart([self] {
            if (self) self->OnClickStart();
        });
        if (start->gameLevelProgress) start->gameLevelProgress->BindTabs();
    }
    if (GameLevelFail* fail = gameLevelFail.get()) {
        fail->Bind();
        fail->SetOnStart([self] {
            if (self) self->OnClickRetry();
        });
    }
}

void PopupGameLevel::Show() {
    AnimatorPopup::Show();
    // Until StartGame clears it, a hide counts as closing, so a popup hidden for some other reason
    // starts no level.
    _bClickX = true;
    bar().Refresh();
    // OnHide detaches it again; the two calls must stay paired.
    if (TopGoodsUI* top = TopGoodsUI::TryGet()) top->Attach(this);
}

// Fills the popup for one level and resets what the last use left behind. It has to run before
// OnShow, which reads the unlock found here.
void PopupGameLevel::SetData(E_Type eType, int32_t nLevel, LevelGameMode eGameMode) {
    _eType = eType;
    _nSelectLevel = nLevel;
    _eGameMode = eGameMode;
    SetShown(goCatLeg, false);
    // A paw still waiting from the last use would otherwise appear too early over the new form.
    if (_catPush.running()) StopRoutine(_catPush);
    if (eType == E_Type::FAIL) {
        SetShown(gameLevelStart, false);
        SetShown(gameLevelFail, true);
        Ref<PopupGameLevel> self(this);
        if (GameLevelFail* fail = gameLevelFail.get()) {
            fail->SetData(nLevel, eGameMode, [self] {
                if (self) self->OnSkilLevelWithCoin();
            });
            // While the skip is on offer the paw is scaled to nothing, so it does not urge a retry
            // even after the routine has switched it on.
            const float scale = fail->IsAvailableSkip() ? 0.0f : CAT_SCALE;
            if (GameObject* paw = goCatLeg.get()) paw->transform()->SetLocalScale(scale, scale, 1);
        }
    } else {
        SetShown(gameLevelStart, true);
        if (GameLevelStart* start = gameLevelStart.get()) start->SetData(nLevel, eGameMode);
        SetShown(gameLevelFail, false);
    }
    _bSkipLevel = false;
    // Only the level reached can unlock a booster: a replay of an older one must not take its showing.
    _eTypeUnlock = -1;
    // With 12 levels cleared, only level 13 in story mode asks for an unlock; level 5 or a replay
    // does not.
    if (eGameMode == LevelGameMode::LEVEL && nLevel == ClearedLevel() + 1)
        _eTypeUnlock = ILevelPlayer::Get().CheckUnlockItem(true);
    // Without an unlock the paw's wait starts now. With one, the bar keeps that booster locked and
    // the paw waits too, until the callback in OnShow releases both.
    if (_eTypeUnlock == -1) {
        StartCatPush();
    } else {
        bar().ForceLockDisplay(_eTypeUnlock);
    }
}

void PopupGameLevel::OnShow() {
    AnimatorPopup::OnShow();
    if (_eTypeUnlock == -1) return;
    Ref<PopupGameLevel> self(this);
    // Copied because the callback runs later, when another SetData may already have changed the
    // field.
    const int32_t kind = _eTypeUnlock;
    ILevelPlayer::Get().ShowItemAcquisitionPopup(kind, [self, kind] {
        if (!self) return;
        self->StartCatPush();
        self->bar().Refresh();
        self->bar().PlayTakeAni(kind);
    });
}

void PopupGameLevel::StartCatPush() {
    // The callback of the unlock popup can arrive after this popup was closed; no routine is
    // started then.
    if (!gameObject()->activeInHierarchy()) return;
    if (_catPush.running()) StopRoutine(_catPush);
    _catPush = StartRoutine(CatPushRoutine());
}

// Shows the paw 5 seconds after the start. Closing the popup or a new SetData before that must
// leave it hidden, hence the stop calls before each new run.
Routine PopupGameLevel::CatPushRoutine() {
    co_await WaitCache::WaitForSeconds(CAT_PUSH_DELAY);
    SetShown(goCatLeg, true);
}

// Shared by the start and the retry. Without a life it offers the heart shop and the popup stays
// open; the check itself takes no life.
void PopupGameLevel::StartGame() {
    PlaySFX(E_SFX::zib_sfx_button_tap);
    services::StartupServices& s = services::StartupServices::Get();
    if (!s.lives || !s.lives->IsAvailable()) {
        if (const auto& heartShop = TopGoodsUI::Services::Get().showHeartShop) {
            heartShop();
        } else {
            log::Info("PopupGameLevel: no life to start with, and the heart shop is not there");
        }
        return;
    }
    _bClickX = false;
    // Turns a retry into a plain start. Left at FAIL, OnHide would leave the lost level instead of
    // entering it again.
    _eType = E_Type::START;
    Hide();
}

// Leaves the type alone, so OnHide can tell closing the start form, where nothing more happens,
// from giving up a lost level.
void PopupGameLevel::OnClickX() {
    PlaySFX(E_SFX::zib_sfx_button_tap);
    _bClickX = true;
    Hide();
}

// Runs only after the server has accepted the skip. The type stays FAIL, so OnHide goes on to
// LeaveGame, this time with the skip flag set.
void PopupGameLevel::OnSkilLevelWithCoin() {
    _bClickX = true;
    _bSkipLevel = true;
    Hide();
}

void PopupGameLevel::OnHide() {
    // The choice is copied before the base call, so nothing that call sets off can change what is
    // acted on below.
    const E_Type eType = _eType;
    const bool bClickX = _bClickX;
    const bool bSkip = _bSkipLevel;
    const int32_t nLevel = _nSelectLevel;
    const LevelGameMode eMode = _eGameMode;
    AnimatorPopup::OnHide();
    if (TopGoodsUI* top = TopGoodsUI::TryGet()) top->Detach(this);
    // The chosen boosters are stored only when a level is about to start; closing or skipping
    // keeps no choice.
    if (!bClickX) bar().SaveItemUseState();
    services::StartupServices& s = services::StartupServices::Get();
    if (eType == E_Type::START) {
        if (bClickX) return;
        // The lobby first: a level that cannot load shows the lobby again.
        if (s.lobby) s.lobby->Hide();
        // The mode is passed by its number, so both enums must keep the same values for the same
        // modes.
        if (s.levelScene) s.levelScene->Show(nLevel, static_cast<services::LevelScene::E_GameMode>(eMode));
        // A replay was picked in another popup, which has to go at once or it would stay over the
        // level.
        if (eMode == LevelGameMode::REPLAY)
            if (PopupManager* registry = PopupManager::TryGet()) registry->HideImmediately(E_Resource::PopupReplay);
        return;
    }
    // The fail form closed (given up, or after a paid skip).
    if (s.levelScene) s.levelScene->LeaveGame(bSkip, bSkip, false);
}

}  // namespace mw
