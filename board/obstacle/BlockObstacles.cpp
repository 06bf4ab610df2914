/*
 * Gives the obstacle pieces of the board their looks, their reaction to hits and their change at
 * the end of a turn. A piece's numeric map code is its state: SetData turns it into picture, pose
 * and counters, and Resolve handles one hit, returning true when the piece's removal has begun and
 * false when it stays. Animations run through PlayThen, whose callback finishes the piece; longer
 * effects run as level routines on the board. Pieces are pooled, so delayed work holds a Ref and,
 * where reuse matters, compares _nUseSerial. Noodles, platters and armed detergent bottles also
 * share run-long registries through which the pieces of a group find each other.
 */
#include "board/obstacle/BlockObstacles.h"

#include <algorithm>
#include <string>

#include "board/Block.h"
#include "board/BlockDropsManager.h"
#include "board/Board.h"
#include "board/SkillChildObserver.h"
#include "board/Tile.h"
#include "board/obstacle/PieceArt.h"
#include "data/GameConfig.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/engine/StaticState.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/WaitCache.h"
#include "shell/anim/AnimationPlayer.h"
#include "shell/anim/RoutineHost.h"
#include "ui/common/CommonResource.h"

namespace mw {
namespace {

int32_t Code(E_MapData c) { return ToInt(c); }

// The board block that carries the piece: the block at the piece's cell whose art holds it. Display
// copies (goal icons, flying pieces) have no such block.
Block* CarryingBlock(ChildBase* piece) {
    Board* board = Board::TryGet();
    Block* block = board ? board->GetBlock(piece->row(), piece->column()) : nullptr;
    if (!block) return nullptr;
    Transform* parent = piece->cachedTransform()->parent();
    // A piece hangs either under the block's art root or directly under the block. With another
    // parent it only happens to carry the same row and column, as a display copy can.
    if (parent != block->transRoot && parent != block->cachedTransform()) return nullptr;
    return block;
}

// Registries that live for the whole run and are emptied at every level start.
template <class T>
T& RunRegistry() {
    // The static belongs to the template instance, so two callers with the same T share one
    // registry. It is never deleted, which keeps the pointer in the reset callback valid.
    static T* made = [] {
        auto* registry = new T();
        RegisterStaticReset([registry] { registry->clear(); });
        return registry;
    }();
    return *made;
}

// Both parameters are taken by value: they live in the coroutine's frame, so the caller's copies
// may be gone when the wait ends.
Routine AfterSeconds(float seconds, std::function<void()> then) {
    co_await WaitCache::WaitForSeconds(seconds);
    then();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Common parts

void PieceBase::BuildArt(const char* spriteName) {
    // The animator doubles as the mark that the art is built. A later call returns here and keeps
    // the first fallback sprite name.
    if (anim) return;
    _flatSprite = spriteName ? spriteName : "";
    // The look comes with the piece's code (SetData).
    sprite = pieceart::AddSprite(gameObject(), "Image", std::string());
    anim = pieceart::AddAnimator(gameObject());
}

// ShowCodeArt picks the picture from _eMapData, so the base class has to take the new code first.
// Overrides call this before they choose a pose.
void PieceBase::SetData(E_MapData eMapData_) {
    ChildBase::SetData(eMapData_);
    ShowCodeArt();
}

// The picture depends on the cell as well as the code. Code that changes _eMapData later must call
// this again, or the old picture stays.
void PieceBase::ShowCodeArt() { ShowArt(pieceart::PictureOf(Code(_eMapData), _nRow, _nColumn)); }

// _flatSprite from BuildArt is the fallback handed to PictureOr. An unchanged sprite is not set
// again.
void PieceBase::ShowArt(const std::string& picture) {
    if (!sprite) return;
    render::SpriteRef s = pieceart::PictureOr(picture, _flatSprite);
    if (sprite->sprite() != s) sprite->SetSprite(std::move(s));
}

void PieceBase::PlayIdle(const char* state) {
    // Countdown rules may hold null idle states; such a piece keeps its pose and its _lastState.
    if (!state) return;
    _lastState = state;
    // The pose of the state's start, with the animator off: idle pieces cost the frame nothing.
    if (anim) AnimationPlayer::StopAnimator(anim, state);
}

void PieceBase::PlayState(const char* state) {
    if (!state) return;
    _lastState = state;
    // The callback holds the animator by Ref instead of using this, so it does nothing when the
    // animator is gone by the time the state ends.
    Ref<anim::Animator> a(anim);
    PlayThen(state, [a] {
        if (a) AnimationPlayer::StopAnimator(a.get());
    });
}

void PieceBase::PlayFinish(const char* state) {
    if (state) _lastState = state;
    // With nothing to play there is no animation end to wait for, so the piece resolves in the
    // next frame instead. A null state also leaves _lastState as it was.
    if (!anim || !state) {
        ResolveNextFrame();
        return;
    }
    PlayThen(state, ResolveWhenDone());
}

// Hands done to exactly one of two paths, the animator or a zero-second routine, so callers may
// count on it arriving after this call returns. It does not record _lastState; callers do that
// themselves.
void PieceBase::PlayThen(const char* state, std::function<void()> done) {
    if (anim) AnimationPlayer::PlayAnimator(anim, state);
    // The animator tells when the state has played: no routine polls it. One that cannot play (its
    // piece is not shown) ends in the next frame, never inside the hit.
    if (!anim || !anim->isActiveAndEnabled()) {
        RoutineHost::Start(AfterSeconds(0.0f, std::move(done)));
        return;
    }
    anim->WhenLayer0Passes(std::move(done));
}

void PieceBase::CountdownIdle(const CountdownRule& rule) {
    // The code counts the layers left, starting at rule.first. For the box rule, code 8013 gives
    // 8013 - 8011 + 1 = 3 and so the pose idle[2]. Codes above three layers have no pose of their
    // own and are left alone.
    const int32_t layers = Code(_eMapData) - rule.first + 1;
    if (layers >= 1 && layers <= 3) PlayIdle(rule.idle[layers - 1]);
}

// Takes one layer off and returns true on the last one. A box at 8013 plays match[2] and becomes
// 8012, the next hit plays match[1] and makes it 8011, and the third plays match[0] and finishes.
bool PieceBase::CountdownHit(const CountdownRule& rule) {
    const int32_t layers = Code(_eMapData) - rule.first + 1;
    // Codes below rule.first land here too, so the index into match never goes negative. The code
    // itself is not lowered on the last layer.
    if (layers <= 1) {
        if (rule.finishSound != E_SFX::NONE) PieceSFX(rule.finishSound);
        PlayFinish(rule.match[0]);
        return true;
    }
    const bool listed = layers <= 3;
    // More than three layers still count down, only without an animation. A popsicle at 5064 has
    // four: it plays no state, sounds because its rule asks for sound on every code, and becomes
    // 5063.
    if (listed) PlayState(rule.match[layers - 1]);
    if (rule.stepSound != E_SFX::NONE && (listed || rule.stepSoundOnEveryCode)) PieceSFX(rule.stepSound);
    // Lowered only after the state was chosen, because the match animation belongs to the layer
    // being removed while the new picture belongs to the layer below it.
    _eMapData = static_cast<E_MapData>(Code(_eMapData) - 1);
    ShowCodeArt();
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Countdown kinds

namespace {
// In these rules the arrays are indexed by layers minus one, so the first entry serves the last
// layer. A null entry plays nothing.
const CountdownRule kBlackVinyl{5001, {nullptr, nullptr, nullptr}, {"OBJ_trash_pop", nullptr, nullptr},
                                E_SFX::NONE, false, E_SFX::zib_sfx_obstable_plastic_bag_pop};
const CountdownRule kBubble{8001, {nullptr, nullptr, nullptr}, {"OBJ_bubble_match", nullptr, nullptr},
                            E_SFX::NONE, false, E_SFX::zib_sfx_obstable_bubble_pop};
const CountdownRule kQMarkBox{8011, {"Obj_box01_idle", "Obj_box02_idle", "Obj_box03_idle"},
                              {"Obj_box01_match", "Obj_box02_match", "Obj_box03_match"},
                              E_SFX::zib_sfx_obstable_box_peel_off_tape, false, E_SFX::zib_sfx_obstable_box_open};
const CountdownRule kChocoBall{5121, {"Obj_Chocoball01", "Obj_Chocoball02_idle", "Obj_Chocoball03_idle"},
                               {"Obj_Chocoball01_match", "Obj_Chocoball02_match", "Obj_Chocoball03_match"},
                               E_SFX::qv_sfx_obstacle_chocolate, false, E_SFX::qv_sfx_obstacle_chocolate_pop};
const CountdownRule kPopsicle{5061, {"Obj_popsicle01_idle", "Obj_popsicle02_idle", "Obj_popsicle03_idle"},
                              {"Obj_popsicle01_match", "Obj_popsicle02_match", "Obj_popsicle03_match"},
                              E_SFX::zib_sfx_obstable_ice_tile, true, E_SFX::zib_sfx_obstable_ice_tile};
// Used directly by BlockMatchingBomb, which needs its own Resolve to add a burst after the last
// layer.
const CountdownRule kMatchingBomb{5091, {"Roulette01_idle", "Roulette02_idle", "Roulette03_idle"},
                                  {"Roulette01_match", "Roulette02_match", "Roulette03_match"},
                                  E_SFX::zib_sfx_obstable_ice_tile, true, E_SFX::zib_sfx_obstable_ice_tile};
}  // namespace

// _rule comes from the constructor of the concrete kind and must match the codes the piece is
// given, since layers are counted from the rule's first code.
void BlockCountdown::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    CountdownIdle(_rule);
}

bool BlockCountdown::Resolve() { return CountdownHit(_rule); }

// The countdown kinds below differ only in the rule they pass on.
BlockBlackVinyl::BlockBlackVinyl() : BlockCountdown(kBlackVinyl) {}
BlockBubble::BlockBubble() : BlockCountdown(kBubble) {}
BlockQMarkBox::BlockQMarkBox() : BlockCountdown(kQMarkBox) {}
BlockChocoBall::BlockChocoBall() : BlockCountdown(kChocoBall) {}
BlockPopsicle::BlockPopsicle() : BlockCountdown(kPopsicle) {}

// ---------------------------------------------------------------------------------------------------
// Refrigerator

void BlockRefrigerator::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    // The flag follows the door, so it is set again wherever the code changes.
    _bInGameItemAvail = isOpen();
    PlayIdle(isOpen() ? "OBJ_ice_open" : "OBJ_ice_close");
}

bool BlockRefrigerator::Resolve() {
    // A closed refrigerator ignores the hit and stays on the board.
    if (!isOpen()) return false;
    PieceSFX(E_SFX::zib_sfx_obstable_refrigerator_pop);
    PlayFinish("OBJ_ice_match");
    return true;
}

void BlockRefrigerator::ExecuteSkillEndTurn(std::function<void()> onComplete) {
    ChildBase::ExecuteSkillEndTurn(onComplete);
    // Flips between 5011 and 5012 each time a turn ends. isOpen is asked again afterwards, so
    // flag, sound and pose belong to the new state, not the old one.
    _eMapData = isOpen() ? E_MapData(5011) : E_MapData(5012);
    _bInGameItemAvail = isOpen();
    ShowCodeArt();
    PieceSFX(E_SFX::zib_sfx_obstable_refrigerator_door);
    PlayState(isOpen() ? "OBJ_ice_open" : "OBJ_ice_close");
    if (onComplete) onComplete();
}

// ---------------------------------------------------------------------------------------------------
// Sprout pot

void BlockSproutPot::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    const bool empty = eMapData_ == E_MapData(5101);
    // A pot that starts empty already counts as having waited, so the first turn end fills it
    // again.
    _bWaitMatch = empty;
    PlayIdle(empty ? "obj_pot01_idle" : "obj_pot02_idle");
}

// Code 5101 is the empty pot, which a hit destroys. Any other code is a filled pot: the hit only
// empties it, so it takes two hits without a refill in between.
bool BlockSproutPot::Resolve() {
    if (_eMapData == E_MapData(5101)) {
        PieceSFX(E_SFX::zib_sfx_sprout_brake);
        PlayFinish("obj_pot01_match");
        return true;
    }
    PieceSFX(E_SFX::zib_sfx_sprout_pop);
    PlayState("obj_pot02_match");
    _eMapData = E_MapData(5101);
    // Starts the wait afresh, so the turn in which the pot was emptied does not refill it.
    _bWaitMatch = false;
    ShowCodeArt();
    return false;
}

void BlockSproutPot::ExecuteSkillEndTurn(std::function<void()> onComplete) {
    ChildBase::ExecuteSkillEndTurn(onComplete);
    if (_eMapData == E_MapData(5101)) {
        // The refill needs two turn ends. After a hit turns 5102 into 5101, the first turn end
        // only sets _bWaitMatch; if no hit has destroyed the pot by the second, it goes back to
        // 5102.
        if (_bWaitMatch) {
            _eMapData = E_MapData(5102);
            _bWaitMatch = false;
            ShowCodeArt();
            PieceSFX(E_SFX::zib_sfx_sprout_hide);
            PlayState("obj_pot02_return");
        } else {
            _bWaitMatch = true;
        }
    }
    if (onComplete) onComplete();
}

// ---------------------------------------------------------------------------------------------------
// Magic bottle

void BlockMagicBottle::BuildArt(const char* spriteName) {
    // The base class checks anim as well, but without this test a second call would still add
    // another colour sprite and another burst.
    if (anim) return;
    PieceBase::BuildArt(spriteName);
    srBlock = pieceart::AddSprite(gameObject(), "Colour", "piece_magic_bottle_colour");
    psExplode = pieceart::AddBurst(gameObject());
}

void BlockMagicBottle::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    // Codes from 5031 on are positions in the drop table: 5033 starts on entry 2. With four
    // entries, 5036 gives 5, which wraps to entry 1.
    _nOrderInDrops = Code(eMapData_) - 5031;
    const int32_t count = static_cast<int32_t>(BlockDropsManager::Instance()->blockDrops.dropDataList().size());
    if (count > 0 && _nOrderInDrops >= count) {
        // A start colour past the drop table would read beyond it: wrap into the table instead.
        log::Warning("magic bottle " + std::to_string(Code(eMapData_)) + " starts past the " + std::to_string(count) +
                     " drop entries; it starts on entry " + std::to_string(_nOrderInDrops % count));
        _nOrderInDrops %= count;
    }
    ApplyColor();
    // The burst stays off until Resolve plays it, so a bottle taken into use again does not show
    // an earlier pop.
    if (psExplode) {
        psExplode->Stop(true, true);
        psExplode->SetEnabled(false);
    }
}

// Turns the table position into the block type that Resolve compares and the tint shown. Outside
// the table, as with an empty one, the type becomes -1; a type without a configured colour keeps
// the previous tint.
void BlockMagicBottle::ApplyColor() {
    const std::vector<DropData>& drops = BlockDropsManager::Instance()->blockDrops.dropDataList();
    if (_nOrderInDrops < 0 || static_cast<size_t>(_nOrderInDrops) >= drops.size()) {
        _nBlockType = -1;
        return;
    }
    _nBlockType = drops[static_cast<size_t>(_nOrderInDrops)].blockType;
    if (const GameConfig::Color* c = GameConfig::GetBlockColor(_nBlockType)) {
        _colorCurrent = render::Color(c->r, c->g, c->b, c->a);
        if (srBlock) srBlock->SetColor(_colorCurrent);
    }
}

// Only a match of the bottle's own colour pops it. One group of another type among those recorded
// for the cell is enough to refuse the hit. If no groups are recorded, the colour test is skipped
// and the hit counts.
bool BlockMagicBottle::Resolve() {
    if (const Board* board = Board::TryGet()) {
        if (const std::vector<int32_t>* hitBy = board->GetAroundMatchGroups(_nRow, _nColumn)) {
            for (int32_t g : *hitBy) {
                // The first block stands for its whole group; missing or empty groups are passed
                // over.
                const std::vector<Block*>* group = board->blockGroups().Find(g);
                if (group && !group->empty() && group->front()->blockType() != _nBlockType) return false;
            }
        }
    }
    PieceSFX(E_SFX::zib_sfx_obstable_sauce_pop);
    PlayFinish("obj_magicbottle_match");
    if (psExplode) {
        // The burst takes the colour current at the pop, as each turn end may have changed it.
        psExplode->SetStartColor(_colorCurrent);
        psExplode->SetEnabled(true);
        psExplode->Play(true);
    }
    return true;
}

void BlockMagicBottle::ExecuteSkillEndTurn(std::function<void()> onComplete) {
    ChildBase::ExecuteSkillEndTurn(onComplete);
    const int32_t count = static_cast<int32_t>(BlockDropsManager::Instance()->blockDrops.dropDataList().size());
    if (count > 0) {
        // Steps through the drop table and wraps: with four entries, position 3 is followed by 0.
        // The test for a positive count keeps the modulo from dividing by zero.
        _nOrderInDrops = (_nOrderInDrops + 1) % count;
        PieceSFX(E_SFX::zib_sfx_obstable_sauce_change);
        ApplyColor();
    }
    if (onComplete) onComplete();
}

// ---------------------------------------------------------------------------------------------------
// Detergent bottle

namespace {
// Bottles that have left their cell but not yet spurted. Without this list ReleaseArmed could not
// find them.
std::vector<Ref<BlockDetergentContainer>>& ArmedBottles() {
    return RunRegistry<std::vector<Ref<BlockDetergentContainer>>>();
}
}  // namespace

void BlockDetergentContainer::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    _bResolve = false;
    PlayIdle("obj_cleaner_idle");
}

// Arms the bottle instead of popping it at once. _bResolve is set before the routine starts, so
// further hits return false and it cannot be armed twice.
bool BlockDetergentContainer::Resolve() {
    Board* board = Board::TryGet();
    if (!board || board->eGameState() != Board::E_GameState::PLAYING || _bResolve) return false;
    _bResolve = true;
    board->StartLevelRoutine(ArmRoutine());
    return true;
}

Routine BlockDetergentContainer::ArmRoutine() {
    // Taken before the wait: afterwards the piece may have been given to another use, which the
    // serial shows, and the position is needed once the bottle has left its block.
    const uint32_t serial = _nUseSerial;
    const Vector3 at = cachedTransform()->position();
    Ref<BlockDetergentContainer> self(this);
    co_await WaitForNextFrame{};
    if (!self || self->_nUseSerial != serial || !self->isUse) co_return;
    self->OnCompleteResolve();
    // Off the board, but kept in use until its spurt: the pool must not hand it out meanwhile.
    self->isUse = true;
    ArmedBottles().push_back(self);
    // Paired with the Detach in ExecuteSkillEndTurn.
    SkillChildObserver::Instance()->Attach(self.get());
    if (Board* board = Board::TryGet()) board->services().obstacles->ShowDetergentContainer(at);
}

void BlockDetergentContainer::ExecuteSkillEndTurn(std::function<void()> onComplete) {
    ChildBase::ExecuteSkillEndTurn(onComplete);
    Board* board = Board::TryGet();
    // A bottle that was not hit has nothing to spurt. The turn end still has to be reported, or
    // its caller would go on waiting.
    if (!_bResolve || !board) {
        if (onComplete) onComplete();
        return;
    }
    SkillChildObserver::Instance()->Detach(this);
    board->services().obstacles->HideAllDetergentContainer();
    // The bottle's own cell and its eight neighbours, as offsets to row and column. Cells without
    // a block are skipped below.
    static constexpr int32_t kCells[9][2] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (const auto& d : kCells) {
        Block* block = board->GetBlock(_nRow + d[0], _nColumn + d[1]);
        // A block that already carries a piece keeps it, and so does one whose special value is
        // above 3. The rest get code 8001, a bubble with one layer.
        if (block && !block->IsExistChild() && static_cast<int32_t>(block->eSpecial()) <= 3) {
            block->SetChild(E_MapData(8001));
        }
    }
    PieceSFX(E_SFX::zib_sfx_obstable_cleanser_spurt);
    _bResolve = false;
    // Ends the hold that ArmRoutine placed on the bottle, so the pool may hand it out again. The
    // list entry goes with it, along with entries whose bottle no longer exists.
    isUse = false;
    std::erase_if(ArmedBottles(), [this](const Ref<BlockDetergentContainer>& r) { return !r || r.get() == this; });
    if (onComplete) onComplete();
}

void BlockDetergentContainer::PlayReadyExplodeAni() { PlayState("obj_cleaner_drop"); }

// The callback may be empty. PlayThen calls what it gets without a test, so it is wrapped here.
void BlockDetergentContainer::PlaySkillAni(std::function<void()> onComplete_) {
    PieceSFX(E_SFX::zib_sfx_obstable_cleanser_pop);
    _lastState = "obj_cleaner_match";
    PlayThen("obj_cleaner_match", [done = std::move(onComplete_)] {
        if (done) done();
    });
}

// For bottles still armed when the registries are reset. Clearing the list alone would leave them
// marked in use, and the pool could not hand them out again.
void BlockDetergentContainer::ReleaseArmed() {
    for (const Ref<BlockDetergentContainer>& r : ArmedBottles()) {
        if (BlockDetergentContainer* bottle = r.get()) {
            bottle->_bResolve = false;
            bottle->isUse = false;
        }
    }
    ArmedBottles().clear();
}

// ---------------------------------------------------------------------------------------------------
// Noodles

BlockNoodlePlate::BlockRegistry& BlockNoodlePlate::noodlePlateList() { return RunRegistry<BlockRegistry>(); }

BlockNoodlePlate::BlockRegistry& BlockNoodlePlate::noodleList() {
    // A second registry of the same type: its own static.
    static BlockRegistry* made = [] {
        auto* registry = new BlockRegistry();
        RegisterStaticReset([registry] { registry->clear(); });
        return registry;
    }();
    return *made;
}

void BlockNoodlePlate::ResetRegistry() {
    noodlePlateList().clear();
    noodleList().clear();
}

namespace {
// Plates are 5051 to 5060, and each has its line code ten lower. In both ranges the first five
// codes are horizontal and the last five vertical.
bool IsPlateCode(int32_t c) { return c >= 5051 && c <= 5060; }
bool IsHorizontalNoodle(int32_t c) { return (c >= 5041 && c <= 5045) || (c >= 5051 && c <= 5055); }
}  // namespace

void BlockNoodlePlate::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    const int32_t c = Code(eMapData_);
    _bNoodlePlate = IsPlateCode(c);
    _noodlePlateKey = static_cast<E_MapData>(_bNoodlePlate ? c - 10 : c);
    if (_bNoodlePlate) {
        PlayIdle(IsHorizontalNoodle(c) ? "obj_noodle_body_h_idle" : "obj_noodle_body_v_idle");
    } else {
        PlayIdle(IsHorizontalNoodle(c) ? "obj_noodle_line_h_idle" : "obj_noodle_line_v_idle");
    }
    // Display copies have no carrying block and must stay out of the lists. A copy counted as a
    // plate could never be untied and would hold its group for good.
    Block* block = CarryingBlock(this);
    if (!block) return;
    (_bNoodlePlate ? noodlePlateList() : noodleList())[Code(_noodlePlateKey)].emplace_back(block);
}

// A hit unties a plate, and the group's noodles pop once no tied plate is left. Lines hit before
// that return false and stay.
bool BlockNoodlePlate::Resolve() {
    const int32_t key = Code(_noodlePlateKey);
    std::vector<Ref<Block>>& plates = noodlePlateList()[key];
    // A plate whose block no longer exists must not keep the group waiting.
    std::erase_if(plates, [](const Ref<Block>& r) { return !r; });
    // With no tied plates left, a noodle pops by itself. The last untied plate relies on this
    // branch when it explodes the rest of its group.
    if (plates.empty()) {
        PieceSFX(E_SFX::zib_sfx_obstable_noodle_pop);
        PlayFinish("obj_noodle_line_match");
        return true;
    }
    Block* mine = CarryingBlock(this);
    // Only a tied plate is found here. A line or an already untied plate leaves bUntied false and
    // returns below.
    auto it = std::find_if(plates.begin(), plates.end(), [mine](const Ref<Block>& r) { return mine && r.get() == mine; });
    const bool bUntied = it != plates.end();
    if (bUntied) {
        plates.erase(it);
        noodleList()[key].emplace_back(mine);
        _bNoodlePlate = false;
    }
    // An untied plate takes on its line's code and picture, 5053 becoming 5043, so a later hit
    // does not untie it again.
    const int32_t c = Code(_eMapData);
    if (IsPlateCode(c)) {
        PieceSFX(E_SFX::zib_sfx_obstable_noodle_untie);
        PlayState(IsHorizontalNoodle(c) ? "obj_noodle_body_h_match" : "obj_noodle_body_v_match");
        _eMapData = static_cast<E_MapData>(c - 10);
        ShowCodeArt();
    }
    if (!plates.empty() || !bUntied) return false;
    // The last plate is untied: every line and untied plate of the group pops through the board, so
    // each counts for the goals and hits its floor. This plate goes with them through its own hit.
    const std::vector<Ref<Block>> group = std::move(noodleList()[key]);
    // The group is moved to a local list and the registry emptied first, so that calls made while
    // blocks explode cannot change the list being walked.
    noodleList()[key].clear();
    Board* board = Board::TryGet();
    for (const Ref<Block>& r : group) {
        Block* block = r.get();
        if (!board || !block || block == mine) continue;
        // The block may have received another piece since it registered, so it is exploded only if
        // its last child is still a noodle of this group.
        auto* noodle = dynamic_cast<BlockNoodlePlate*>(block->GetLastChild());
        if (!noodle || noodle->groupKey() != _noodlePlateKey) continue;
        board->ExplodeBlock(block, false);
    }
    PieceSFX(E_SFX::zib_sfx_obstable_noodle_pop);
    PlayFinish("obj_noodle_line_match");
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Rolling pin

namespace {
// dx is added to the row and dy to the column, so the row is the horizontal axis here: the
// left-rolling pin 5071 lowers the row by one per step.
struct PinDirection {
    int32_t code;
    const char* idle;
    const char* roll;
    int32_t dx, dy;
};
constexpr PinDirection kPinDirections[] = {
    {5071, "idle_left", "moving_left", -1, 0},
    {5072, "idle_right", "moving_right", 1, 0},
    {5073, "idle_up", "moving_up", 0, 1},
    {5074, "idle_down", "moving_down", 0, -1},
};
const PinDirection* PinOf(E_MapData code) {
    for (const PinDirection& d : kPinDirections)
        if (d.code == Code(code)) return &d;
    return nullptr;
}
}  // namespace

void BlockRollingPin::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    _rolled.clear();
    _nPartsLeft = 0;
    if (const PinDirection* d = PinOf(eMapData_)) PlayIdle(d->idle);
}

bool BlockRollingPin::Resolve() {
    const PinDirection* d = PinOf(_eMapData);
    if (!d) {
        log::Error(std::to_string(Code(_eMapData)) + "에 해당하는 애니메이션이 업습니다");
        return false;
    }
    if (_nPartsLeft > 0) return false;  // already rolling
    Board* board = Board::TryGet();
    Block* block = parentBlock();
    // Without a board or block there is nothing to roll over; the piece just plays its animation
    // and finishes.
    if (!board || !block) {
        PlayFinish(d->roll);
        return true;
    }
    // Counts the block as falling for the whole roll, which keeps the board from coming to rest.
    // OnRollPartDone takes it back.
    board->ManageBlockFall(block, true);
    const Vector3& p = block->cachedTransform()->localPosition();
    block->cachedTransform()->SetLocalPosition(p.x, p.y, p.z - 500.0f);
    PieceSFX(E_SFX::zib_sfx_obstable_rolling_pin);
    _rolled.clear();
    // The turn goes on until both the walk and the roll animation have ended, whichever is longer.
    _nPartsLeft = 2;
    // If the pin is reused before a part ends, the old serial no longer matches and the late
    // report is ignored.
    const uint32_t serial = _nUseSerial;
    Ref<Block> holder(block);
    Ref<BlockRollingPin> self(this);
    _lastState = d->roll;
    PlayThen(d->roll, [self, holder, serial] {
        if (self) self->OnRollPartDone(holder, serial);
    });
    board->StartLevelRoutine(RollRoutine(holder, d->dx, d->dy, serial));
    return true;
}

// Hits the cells in the pin's direction one after another, starting beside the pin. A pin at row 3
// rolling left takes rows 2, 1 and 0 and stops once IsInBoard refuses the next cell.
Routine BlockRollingPin::RollRoutine(Ref<Block> block, int32_t dx, int32_t dy, uint32_t serial) {
    Ref<BlockRollingPin> self(this);
    int32_t x = _nRow + dx;
    int32_t y = _nColumn + dy;
    co_await WaitForNextFrame{};
    for (;;) {
        Board* board = Board::TryGet();
        if (!self || !board || !board->IsInBoard(x, y)) break;
        board->ExplodeBlockBySpecial(x, y);
        self->_rolled.emplace_back(x, y);
        x += dx;
        y += dy;
        co_await WaitCache::WaitForSeconds(SPEED);
    }
    // Reported on each way out of the loop while the pin exists. Otherwise _nPartsLeft would stay
    // at 1 and the block would never be released.
    if (self) self->OnRollPartDone(block, serial);
}

// Called once by the animation and once by the walk. The first call lowers _nPartsLeft from 2 to 1
// and returns; the second reaches 0 and finishes the roll.
void BlockRollingPin::OnRollPartDone(Ref<Block> block, uint32_t serial) {
    if (serial != _nUseSerial || _nPartsLeft <= 0) return;
    if (--_nPartsLeft > 0) return;
    if (isUse) OnCompleteResolve();
    Board* board = Board::TryGet();
    if (!board) return;
    // Refill first: the rest check of the unregistering then sees the new falls and waits for them.
    board->FillBlocks();
    if (Block* b = block.get()) board->ManageBlockFall(b, false);
}

// ---------------------------------------------------------------------------------------------------
// Matching bomb

void BlockMatchingBomb::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    CountdownIdle(kMatchingBomb);
}

bool BlockMatchingBomb::Resolve() {
    // Hits before the last layer only count down. On the last one the finish animation has already
    // been started when the burst begins.
    if (!CountdownHit(kMatchingBomb)) return false;
    Board* board = Board::TryGet();
    if (!board) return true;
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    // The routine gets block and cell by value and uses no member of the bomb, which may be back
    // in the pool before the burst ends.
    board->StartLevelRoutine(BurstRoutine(Ref<Block>(parentBlock()), _nRow, _nColumn));
    return true;
}

Routine BlockMatchingBomb::BurstRoutine(Ref<Block> block, int32_t x, int32_t y) {
    if (Board* board = Board::TryGet(); board && block) board->ManageBlockFall(block.get(), true);
    co_await WaitForNextFrame{};
    // The four side neighbours, without diagonals. The effect is shown only where
    // ExplodeBlockBySpecial reports a hit.
    static constexpr int32_t kAround[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : kAround) {
        Board* board = Board::TryGet();
        if (!board) co_return;
        const int32_t nx = x + d[0];
        const int32_t ny = y + d[1];
        if (board->ExplodeBlockBySpecial(nx, ny)) {
            if (Tile* tile = board->GetTile(nx, ny)) board->services().obstacles->MatchingBomb(tile->cachedTransform()->position());
        }
    }
    co_await WaitCache::WaitForSeconds(0.15f);
    Board* board = Board::TryGet();
    if (!board) co_return;
    // Refill first: the rest check of the unregistering then sees the new falls and waits for them.
    board->FillBlocks();
    if (Block* b = block.get()) board->ManageBlockFall(b, false);
}

// ---------------------------------------------------------------------------------------------------
// Six-section platter

BlockSixPlate::PlateRegistry& BlockSixPlate::sixPlateList() { return RunRegistry<PlateRegistry>(); }

void BlockSixPlate::ResetRegistry() { sixPlateList().clear(); }

// The head is the first piece registered under the code. Pieces with the same code therefore form
// one platter.
bool BlockSixPlate::isHead() const {
    auto it = sixPlateList().find(Code(_eMapData));
    return it != sixPlateList().end() && !it->second.empty() && it->second.front().get() == this;
}

void BlockSixPlate::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    _nStep = 1;
    _bComplete = false;
    ShowStepArt(0);
    // A display copy has no block, so it is not registered and draws the platter itself.
    if (!CarryingBlock(this)) {
        PlayIdle("gujeolpan_idle01");
        return;
    }
    std::vector<Ref<BlockSixPlate>>& list = sixPlateList()[Code(eMapData_)];
    // Done before the new piece is added: a dead entry at the front would otherwise leave the
    // platter without a head to draw it.
    std::erase_if(list, [](const Ref<BlockSixPlate>& r) { return !r; });
    list.emplace_back(this);
    if (list.size() == 1) {
        PlayIdle("gujeolpan_idle01");
    } else {
        Hide();  // the head draws the whole platter
    }
}

// A hit on one of the pieces counts for the whole platter, so step and completion are kept on the
// head. The result is always false, because Complete clears the cells itself.
bool BlockSixPlate::Resolve() {
    BlockSixPlate* head = this;
    auto it = sixPlateList().find(Code(_eMapData));
    if (it != sixPlateList().end() && !it->second.empty() && it->second.front()) head = it->second.front().get();
    if (head->_bComplete || head->_nStep > head->_nCompleteStep) return false;
    // Six hits: the first plays step 1, the sixth step 6, which completes the platter.
    const int32_t step = head->_nStep++;
    head->PlayStep(step);
    return false;
}

void BlockSixPlate::ShowStepArt(int32_t nStep) {
    ShowArt(pieceart::PlatterStepPicture(nStep));
    if (!sprite) return;
    // The head stands on the platter's top-left cell; a picture of the whole platter (wider than the block's
    // 100-unit cell) centres on its cells, to the right and below.
    constexpr float kCell = 100.0f;
    const render::SpriteRef& s = sprite->sprite();
    // A picture 200 wide moves by (200 - 100) / 2 = 50, to the right and by the same amount down,
    // which suits a square picture. One no wider than the cell, or none at all, is not moved.
    const float shift = s && s->picture && s->width > kCell ? (s->width - kCell) * 0.5f : 0.0f;
    Transform* t = sprite->transform();
    t->SetLocalPosition(shift, -shift, t->localPosition().z);
}

void BlockSixPlate::PlayStep(int32_t nStep) {
    if (nStep > _nCompleteStep) return;
    const std::string state = "gujeolpan_match0" + std::to_string(nStep);
    ShowStepArt(nStep);
    if (nStep < _nCompleteStep) {
        PlayState(state.c_str());
        _lastState = state;
        if (Board* board = Board::TryGet()) {
            // The sound comes a little after the animation starts. The function captures nothing,
            // so it does not depend on the piece still being there.
            board->StartLevelRoutine(AfterSeconds(0.1f, [] { PieceSFX(E_SFX::zib_sfx_gujeolpan); }));
        }
        return;
    }
    Complete();
}

void BlockSixPlate::Complete() {
    _bComplete = true;
    Board* board = Board::TryGet();
    PieceSFX(E_SFX::zib_sfx_gujeolpan_pop);
    Vector3 at = cachedTransform()->position();
    // From the head's cell, at the top left, half a block right and down gives the point where the
    // platter's cells meet.
    at.x += static_cast<float>(GameConfig::blockSizeHalfX);
    at.y -= static_cast<float>(GameConfig::blockSizeHalfY);
    if (board) board->CheckClearCondition(E_MapData(5111), at, 1.0f);
    std::vector<Ref<BlockSixPlate>> pieces;
    // Copied because the end callback clears the registry entry and still needs the pieces.
    if (auto it = sixPlateList().find(Code(_eMapData)); it != sixPlateList().end()) pieces = it->second;
    // The blocks are emptied at once, while their art stays until the animation ends and the
    // callback hides them.
    for (const Ref<BlockSixPlate>& r : pieces)
        if (r && r->parentBlock()) r->parentBlock()->SetEmpty();
    _lastState = "gujeolpan_match06";
    const uint32_t serial = _nUseSerial;
    Ref<BlockSixPlate> self(this);
    auto done = [self, serial, pieces] {
        if (!self || self->_nUseSerial != serial || !self->isUse) return;
        for (const Ref<BlockSixPlate>& r : pieces) {
            BlockSixPlate* piece = r.get();
            Block* block = piece ? piece->parentBlock() : nullptr;
            // Hiding the block gives its pieces back to the pool.
            if (block && block->GetLastChild() == piece) block->Hide();
        }
        // The next platter with this code then starts with an empty list and its own head.
        if (auto it = sixPlateList().find(ToInt(self->_eMapData)); it != sixPlateList().end()) it->second.clear();
    };
    PlayThen("gujeolpan_match06", done);
}

// ---------------------------------------------------------------------------------------------------
// Boxes

void BlockBox::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    PlayIdle(_idle);
}

// A box is never used up: each hit plays its state, reports one goal item at its position and
// returns false.
bool BlockBox::Resolve() {
    PlayState(_match);
    PieceSFX(E_SFX::zib_sfx_obstable_mandarin);
    if (Board* board = Board::TryGet()) board->CheckClearCondition(_goal, cachedTransform()->position(), 0.0f);
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Bring-down item

void BlockBringDown::SetData(E_MapData eMapData_) {
    PieceBase::SetData(eMapData_);
    _bExplode = false;
    // Code 6003 gives 2: entry 2 of the shared sprites or, failing that, the code's picture with
    // piece_bring_down_3 as fallback. This replaces the picture PieceBase::SetData has just shown.
    const int32_t n = Code(eMapData_) - 6001;
    render::SpriteRef art;
    if (CommonResource* bank = CommonResource::TryGet()) {
        if (n >= 0 && static_cast<size_t>(n) < bank->arrSpriteBringDown.size()) art = bank->arrSpriteBringDown[static_cast<size_t>(n)];
    }
    if (sprite) {
        if (art) sprite->SetSprite(art);
        else sprite->SetSprite(pieceart::PictureOr(pieceart::PictureOf(Code(eMapData_)), "piece_bring_down_" + std::to_string(n + 1)));
    }
}

bool BlockBringDown::Resolve() {
    // Ordinary hits do nothing. Only ExecuteSkillOnFall sets the flag that lets the item go.
    if (!_bExplode) return false;
    ResolveNextFrame();
    return true;
}

// Collects the item when it has come to lie on a goal tile. It must still be the last child of the
// block in its cell.
void BlockBringDown::ExecuteSkillOnFall() {
    Board* board = Board::TryGet();
    if (!board || _bExplode) return;
    const Tile* tile = board->GetTile(_nRow, _nColumn);
    const ChildBase* base = tile ? tile->baseTile() : nullptr;
    if (!base || base->eMapData() != E_MapData::BASE_TILES_GOAL) return;
    Block* block = board->GetBlock(_nRow, _nColumn);
    if (!block || block->GetLastChild() != this) return;
    PieceSFX(E_SFX::zib_sfx_bringdown_block_highlight);
    // Set before the explosion, as Resolve would refuse the hit without it. It also keeps a second
    // call from collecting the item twice.
    _bExplode = true;
    board->ExplodeImmediatelyBlock(block, false);
    board->FillBlocks();
}

// Clears what pieces left behind in the shared lists. Unlike the plain static reset, this also
// frees the armed bottles for reuse, so it has to run while their list is still filled.
void ResetBlockPieceRegistries() {
    BlockNoodlePlate::ResetRegistry();
    BlockSixPlate::ResetRegistry();
    BlockDetergentContainer::ReleaseArmed();
}

}  // namespace mw
