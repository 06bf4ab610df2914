/*
 * Implements one block of a match board: what it shows, how it takes hits and how it drops. A
 * colour and a special value describe the food, and a stack of obstacle pieces may lie on it, the
 * last of which takes the hits. A fall has two stages: SearchAndFall claims the landing cell and
 * records the path, then Fall and OnCompleteFall play it leg by leg. A pop likewise frees its cell
 * before the animation ends, so the board runs ahead of the picture. Row counts across the board
 * and column counts upwards.
 */
#include "board/Block.h"

#include <algorithm>
#include <string>

#include "board/BlockArt.h"
#include "board/BlockDropsManager.h"
#include "shell/sound/SoundManager.h"
#include "board/Board.h"
#include "board/BoardTemplates.h"
#include "board/ChildObjectPool.h"
#include "board/SkillChildObserver.h"
#include "board/map/MapSettingInfo.h"
#include "data/GameConfig.h"
#include "platform/core/Log.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Random.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenTargets.h"
#include "shell/WaitCache.h"
#include "shell/anim/AnimationPlayer.h"
#include "ui/common/CommonResource.h"

namespace mw {
namespace {

constexpr float kExplodeHide = 0.35f;  // the pop's art plays this long before the block hides
constexpr int32_t kMaxPortalHops = 81;  // a path never needs more hops than there are cells

// The flags a piece gets from the family of its code.
struct PieceFamily {
    int32_t min, max;
    bool gravity;
    ChildBase::E_AroundMatch aroundMatch;
    bool skillOnFall, skillEndTurn, touch;
    bool holdsBlock;  // a ChildParent that learns its block
};
using AM = ChildBase::E_AroundMatch;
// The ranges include both ends and do not overlap, so the order of the rows is free. Codes in the
// gaps, such as 5013 to 5020, belong to no family.
constexpr PieceFamily kPieceFamilies[] = {
    {5001, 5010, true, AM::AROUND_MATCH, false, false, false, false},        // black vinyl
    {5011, 5012, true, AM::AROUND_MATCH, false, true, false, false},         // refrigerator
    {5021, 5040, true, AM::AROUND_MATCH, false, true, false, false},         // detergent and magic bottles
    {5041, 5050, false, AM::NONE, false, false, false, false},               // noodle lines
    {5051, 5060, false, AM::AROUND_MATCH, false, false, false, false},       // noodle plates
    {5061, 5070, true, AM::AROUND_MATCH, false, false, false, false},        // popsicle
    {5071, 5074, true, AM::AROUND_MATCH, false, false, false, true},         // rolling pin
    {5081, 5090, false, AM::AROUND_MATCH, false, false, false, false},       // citrus box
    {5091, 5100, true, AM::AROUND_MATCH, false, false, false, true},         // matching bomb
    {5101, 5110, true, AM::AROUND_MATCH, false, true, false, false},         // sprout pot
    {5111, 5120, false, AM::AROUND_MATCH_MULTI, false, false, false, true},  // six-section platter
    {5121, 5130, true, AM::AROUND_MATCH, false, false, false, false},        // chocolate ball
    {5131, 5140, false, AM::AROUND_MATCH, false, false, false, false},       // candy box
    {6001, 6999, true, AM::NONE, true, false, false, false},                 // bring-down item
    {8001, 8010, true, AM::NONE, false, false, true, false},                 // bubble
    {8011, 8020, true, AM::AROUND_MATCH, false, false, false, false},        // question-mark box
};

// Returns null for a code outside every range; AddPiece then sets no properties and the piece
// keeps the ones it already has.
const PieceFamily* FamilyOf(E_MapData code) {
    const int32_t c = ToInt(code);
    for (const PieceFamily& f : kPieceFamilies)
        if (c >= f.min && c <= f.max) return &f;
    return nullptr;
}

bool IsFoodCode(int32_t c) { return c > ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MIN) && c <= ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MAX); }

GameObject* Part(const char* name, GameObject* parent) { return GameObject::Create(name, parent); }

render::SpriteRenderer* SpritePart(const char* name, GameObject* parent, const char* sprite = nullptr) {
    auto* sr = Part(name, parent)->AddComponent<render::SpriteRenderer>();
    if (sprite) sr->SetSprite(std::string(sprite));
    return sr;
}

void PlayState(anim::Animator* animator, const char* state) {
    if (animator) AnimationPlayer::PlayAnimator(animator, state);
}

void StopState(anim::Animator* animator) {
    if (animator && animator->enabled()) AnimationPlayer::StopAnimator(animator);
}

// The art bank's pictures, or the board's flat ones where the bank has none.
render::SpriteRef LeftSprite(int32_t colour) {
    if (CommonResource* bank = CommonResource::TryGet())
        if (render::SpriteRef s = bank->GetLeftBlockSprite(colour)) return s;
    return blockart::GetLeftBlockSprite(colour);
}
render::SpriteRef RightSprite(int32_t colour) {
    if (CommonResource* bank = CommonResource::TryGet())
        if (render::SpriteRef s = bank->GetRightBlockSprite(colour)) return s;
    return blockart::GetRightBlockSprite(colour);
}
// A kind outside the bank's array, or an empty slot in it, falls back to the flat picture.
// Negative kinds are tested before the cast to size_t, which would turn them into huge indexes.
render::SpriteRef ShapeSprite(int32_t kind) {
    if (CommonResource* bank = CommonResource::TryGet())
        if (kind >= 0 && static_cast<size_t>(kind) < bank->arrSpriteSpecial.size() && bank->arrSpriteSpecial[static_cast<size_t>(kind)])
            return bank->arrSpriteSpecial[static_cast<size_t>(kind)];
    return blockart::GetSpecialShapeSprite(kind);
}

// White, at the local origin, unturned; untouched when it already is (every regrouping resets).
void ResetPart(render::SpriteRenderer* sr) {
    if (!sr) return;
    if (!(sr->color() == render::Color::White())) sr->SetColor(render::Color::White());
    Transform* t = sr->transform();
    const Vector3& p = t->localPosition();
    if (p.x != 0.0f || p.y != 0.0f) t->SetLocalPosition(0, 0, p.z);
    if (t->localRotationZ() != 0.0f) t->SetLocalRotationZ(0);
}

void SetSpriteIfOther(render::SpriteRenderer* sr, render::SpriteRef sprite) {
    if (sr && sr->sprite() != sprite) sr->SetSprite(std::move(sprite));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Creation and appearance

GameObject* Block::BuildTemplate(GameObject* parent) {
    GameObject* go = GameObject::Create(TEMPLATE_NAME, parent);
    go->SetActive(false);
    // Each motion has its own level: falls move the outer object, Root has the pop animator, and
    // Bounce inside it has the landing animator.
    GameObject* root = Part("Root", go);
    GameObject* bounce = Part("Bounce", root);
    GameObject* normal = Part("Normal", bounce);
    render::SpriteRenderer* left = SpritePart("Left", normal);
    render::SpriteRenderer* right = SpritePart("Right", normal);
    render::SpriteRenderer* shape = SpritePart("SpecialShape", bounce);
    GameObject* special = Part("Special", bounce);
    GameObject* lineWidth = SpritePart("LineWidth", special, "block_special_line_width")->gameObject();
    GameObject* lineHeight = SpritePart("LineHeight", special, "block_special_line_height")->gameObject();
    GameObject* range = SpritePart("Range", special, "block_special_range")->gameObject();
    GameObject* color = SpritePart("Color", special, "block_special_color")->gameObject();
    render::SpriteRenderer* colorLeft = SpritePart("ColorLeft", color);
    render::SpriteRenderer* colorRight = SpritePart("ColorRight", color);
    GameObject* mixReady = SpritePart("MixReady", bounce, "block_special_mix_ready")->gameObject();
    GameObject* burst = Part("Explode", root);

    const std::shared_ptr<const anim::TemplateAnimData> data = blockart::TemplateData();
    auto* explodeAnimator = root->AddComponent<anim::Animator>();
    auto* bounceAnimator = bounce->AddComponent<anim::Animator>();
    auto* particles = burst->AddComponent<anim::ParticleSystem>();
    // The keys are object paths below the template, so renaming Root, Bounce or Explode above
    // breaks these lookups. A missing entry leaves that component without its data.
    if (data) {
        if (auto it = data->animators.find("Root"); it != data->animators.end()) explodeAnimator->SetController(it->second);
        if (auto it = data->animators.find("Root/Bounce"); it != data->animators.end()) bounceAnimator->SetController(it->second);
        if (auto it = data->particles.find("Root/Explode"); it != data->particles.end()) particles->SetData(it->second);
    }
    // Switched on only while they play, so a board at rest costs the animation phase nothing.
    explodeAnimator->SetEnabled(false);
    bounceAnimator->SetEnabled(false);
    particles->SetEnabled(false);
    auto* collider = go->AddComponent<input::BoxCollider2D>();

    Block* block = go->AddComponent<Block>();
    block->transRoot = root->transform();
    block->srImage = left;
    block->colliderTouch = collider;
    block->srImageRight = right;
    block->aniExplode = explodeAnimator;
    block->goSpecialShape = shape->gameObject();
    block->srSpecialShape = shape;
    block->goNormal = normal;
    block->goSpecial = special;
    block->goSpecialLineWidth = lineWidth;
    block->goSpecialLineHeight = lineHeight;
    block->goSpecialRange = range;
    block->goSpecialColor = color;
    block->transBounce = bounce->transform();
    block->aniBounce = bounceAnimator;
    block->srSpecialColorLeft = colorLeft;
    block->srSpecialColorRight = colorRight;
    block->psExplode = particles;
    block->goSpecialMixReady = mixReady;
    // The pictures inside Special start hidden while Special itself stays on; ColorLeft and
    // ColorRight go with their parent, Color.
    for (GameObject* g : {shape->gameObject(), lineWidth, lineHeight, range, color, mixReady}) g->SetActive(false);
    return go;
}

Block* Block::CreateFromTemplate(GameObject* parent) { return InstantiateBlock(parent); }

void Block::PellmoorAwake() {
    BoardItem::PellmoorAwake();
    if (colliderTouch) {
        colliderTouch->SetSize(Vector2{static_cast<float>(GameConfig::blockSizeX), static_cast<float>(GameConfig::blockSizeY)});
    }
    _listMovePath.clear();
    _listMovePathTemp.clear();
    _listBlockChild.clear();
    isMoving = false;
    // -1 means that the block has no cell yet.
    row = -1;
    column = -1;
}

void Block::Show() {
    BoardItem::Show();
    // The scale is the cell size divided by 100, so a cell 80 wide gives 0.8.
    if (transRoot) transRoot->SetLocalScale(GameConfig::blockSizeX * 0.01f, GameConfig::blockSizeY * 0.01f, 1.0f);
    // The cell size changes with the level: the touch area follows it, so that neighbouring blocks'
    // areas never overlap on a board of small cells.
    if (colliderTouch && colliderTouch->enabled()) {
        colliderTouch->SetSize(Vector2{static_cast<float>(GameConfig::blockSizeX), static_cast<float>(GameConfig::blockSizeY)});
    }
}

// Readies the block for new content. The special has to go, because SetSpecial refuses to change a
// block that is already special. Obstacle pieces are not touched here; Hide gives those back.
void Block::Initialize() {
    HideAllSpecial();
    _nBlockType = -1;
    _eSpecial = E_Special::NONE;
    if (transBounce) transBounce->SetLocalScale(1, 1, 1);
    StopState(aniBounce);
}

// Ends the block's present use and returns its pieces, including those still playing their end, to
// the pool. The board cell is not touched, so the pop methods call SetEmpty before they come here.
void Block::Hide() {
    BoardItem::Hide();
    ClearChild();
    ReleaseEndingChildren();
    isMoving = false;
    _nBlockType = -1;
    isCreatingSpecial = false;
    _bReserveExplode = false;
    if (psExplode) {
        psExplode->Stop(true, true);
        psExplode->SetEnabled(false);
    }
}

// Drops the motion where it stands. The path is cleared along with the tweens, so a later Fall
// finds fewer than two entries and starts nothing.
void Block::StopMotion() {
    _tweenerFall.Kill(false);
    _tweenerSink.Kill(false);
    _tweenerShuffle.Kill(false);
    _tweenerFall = {};
    _tweenerSink = {};
    _tweenerShuffle = {};
    _listMovePath.clear();
    _listMovePathTemp.clear();
    _fFallDuration = 0.0f;
    isMoving = false;
}

// ---------------------------------------------------------------------------------------------------
// Map codes, colours and specials

void Block::SetChild(E_MapData eMapData_) {
    const int32_t c = ToInt(eMapData_);
    if (c == 0) return;
    if (IsFoodCode(c)) {
        _eMapDataNormal = eMapData_;
        SetBlockType(eMapData_);
        return;
    }
    if (c >= ToInt(E_MapData::SPECIAL_BLOCKS_LINE_WIDTH) && c <= ToInt(E_MapData::SPECIAL_BLOCKS_COLOR)) {
        // Special codes lie 6997 above their special value: 7001 gives 4, the first value
        // SetSpecialSprite draws as a special and not as a shape. SetSpecial maps back with the
        // same offset, so the two must change together.
        SetSpecial(static_cast<E_Special>(c - 6997));
        return;
    }
    AddPiece(eMapData_);
}

void Block::AddPiece(E_MapData eMapData_) {
    ChildBase* piece = BlockChildObjectPool::Instance()->Get(eMapData_);
    if (!piece) return;
    piece->Show();
    piece->SetParent(transRoot ? transRoot : cachedTransform());
    piece->SetCoordinates(row, column);
    piece->SetData(eMapData_);
    if (const PieceFamily* f = FamilyOf(eMapData_)) {
        piece->SetProperty(f->gravity, f->aroundMatch, f->skillOnFall, f->skillEndTurn, f->touch);
        if (f->holdsBlock) {
            if (auto* parent = dynamic_cast<ChildParent*>(piece)) parent->SetParentBlock(this);
        }
    }
    // The size is read before the push: the first piece gets -1 and the second -2, so list order
    // is also depth order and the last piece is the top one.
    piece->SetLocalZ(-static_cast<float>(_listBlockChild.size() + 1));
    _listBlockChild.push_back(piece);
    // One layered piece anywhere in the stack is enough to keep the food showing.
    bool anyLayered = false;
    for (ChildBase* p : _listBlockChild) anyLayered = anyLayered || p->isLayered();
    if (!anyLayered) {
        // An obstacle takes the food's place; a layered cover keeps it visible underneath.
        SetActive(goNormal, false);
        SetActive(goSpecial, false);
        // The colour in _nBlockType is kept. Resolve reads it to tell an obstacle standing on food
        // from one that leaves an empty cell.
        _eMapDataNormal = E_MapData::NONE;
    }
}

void Block::SetBlockType(E_MapData eMapData_) {
    const int32_t c = ToInt(eMapData_);
    if (!IsFoodCode(c)) {
        log::Error(std::to_string(c) + "은 일반블럭이 아닙니다.");
        return;
    }
    int32_t colour = -1;
    if (eMapData_ == E_MapData::BASE_BLOCKS_ELEMENT_RANDOM) {
        // The random code is settled to a real colour here, and the overload below stores that
        // colour's own map code, so eMapData does not report random afterwards.
        colour = BlockDropsManager::Instance()->blockDrops.GetRandomBlockType();
    } else {
        colour = MapSettingInfo::GetBlockType(eMapData_);
    }
    if (!MapSettingInfo::IsValidColorIndex(colour)) {
        // A code past the last colour has nothing to draw: no food rather than a stray index.
        log::Error(std::to_string(c) + " has no block colour; the cell gets no food");
        _nBlockType = -1;
        _eMapDataNormal = E_MapData::NONE;
        return;
    }
    SetBlockType(colour);
}

// Turns the block into plain food of one colour, dropping the pop reservation, special and group
// of its earlier content. The special is reset directly, since SetSpecial would return early on a
// block that is already special.
void Block::SetBlockType(int32_t nBlockType_) {
    isMoving = false;
    ReserveExplode(false);
    _eSpecial = E_Special::NONE;
    _nGroupIndex = -1;
    _eMapDataNormal = MapSettingInfo::GetMapData(nBlockType_);
    _nBlockType = nBlockType_;
    SetBlockTypeSprite();
}

void Block::SetBlockTypeSprite() {
    if (_nBlockType < 0) return;
    SetActive(goNormal, true);
    // Stopped before the parts are reset, as a pop or shake still running could move them again.
    StopState(aniExplode);
    if (srImage) srImage->SetSprite(LeftSprite(_nBlockType));
    if (srImageRight) srImageRight->SetSprite(RightSprite(_nBlockType));
    ResetPart(srImage);
    ResetPart(srImageRight);
}

void Block::SetSpecial(E_Special eSpecial_) {
    // A real special is not overwritten, so the shape marks and the NONE that SearchAndFall passes
    // have no effect on it.
    if (isSpecialState()) return;
    // The picture comes before the colour is cleared below, since a COLOR special draws its two
    // halves in the block's present colour.
    SetSpecialSprite(eSpecial_);
    _eSpecial = eSpecial_;
    if (IsSpecialState(eSpecial_)) {
        _eMapDataSpecial = static_cast<E_MapData>(static_cast<int32_t>(eSpecial_) + 6997);
        // With no piece on top, a COLOR special counts as layered and keeps its colour. Line and
        // range specials lose theirs, so Explode later sends them through ExplodeImmediately.
        if (!isLayered()) {
            _nBlockType = -1;
            _eMapDataNormal = E_MapData::NONE;
        }
    }
    ReserveExplode(false);
}

void Block::SetSpecial(int32_t nGroupIndex_, E_Special eSpecial_) {
    SetGroupIndex(nGroupIndex_);
    SetSpecial(eSpecial_);
}

void Block::SetSpecialSprite(E_Special eSpecial_) {
    OnPlayNoneMatch();
    SetActiceMixReadyEffect(false);
    // A piece that is not layered hides the food, so no picture beneath it is switched on;
    // SetSpecial still records the value.
    if (ChildBase* top = GetLastChild(); top && !top->isLayered()) return;
    const int32_t k = static_cast<int32_t>(eSpecial_);
    // Values below 4 are marks on ordinary food: 0 to 3 show a shape, a negative one shows none,
    // and the food stays visible.
    if (k < 4) {
        SetActive(goSpecialShape, k >= 0);
        if (k >= 0) SetSpriteIfOther(srSpecialShape, ShapeSprite(k));
        SetActive(goNormal, true);
        SetActive(goSpecial, false);
        return;
    }
    PlaySFX(E_SFX::zib_sfx_special_block_combine);
    GameObject* visual = eSpecial_ == E_Special::LINE_WIDTH    ? goSpecialLineWidth
                         : eSpecial_ == E_Special::LINE_HEIGHT ? goSpecialLineHeight
                         : eSpecial_ == E_Special::RANGE       ? goSpecialRange
                                                               : goSpecialColor;
    SetActive(visual, true);
    if (eSpecial_ == E_Special::COLOR) {
        if (srSpecialColorLeft) srSpecialColorLeft->SetSprite(LeftSprite(_nBlockType));
        if (srSpecialColorRight) srSpecialColorRight->SetSprite(RightSprite(_nBlockType));
    }
    SetActive(goNormal, false);
    SetActive(goSpecial, true);
}

void Block::HideAllSpecial() {
    for (GameObject* g : {goSpecialLineWidth, goSpecialLineHeight, goSpecialRange, goSpecialColor}) SetActive(g, false);
    SetActiceMixReadyEffect(false);
}

void Block::SetActiceMixReadyEffect(bool bActive_) { SetActive(goSpecialMixReady, bActive_); }

void Block::PlayNoneMatch() {
    _bPlayingNoneMatch = true;
    _bPartsMoved = true;
    ++_nNoneMatchCount;
    // Each shake takes a new number, and so does each stop. If shake 5 is stopped, the number
    // becomes 6, so a late end callback from shake 5 no longer matches and cannot reset a newer
    // one.
    const uint32_t play = ++_nNoneMatchPlay;
    Ref<Block> self(this);
    AnimationPlayer::PlayAnimator(aniExplode, "blocknonematch", [self, play] {
        // Only the end of the latest shake; an earlier one was cut short by a new mark.
        if (self && self->_nNoneMatchPlay == play && self->_bPlayingNoneMatch) self->OnPlayNoneMatch();
    });
}

void Block::OnPlayNoneMatch() {
    _bPlayingNoneMatch = false;
    ++_nNoneMatchPlay;
    StopState(aniExplode);
    // Only the shake moves the food's parts; every regrouping comes here, so skip the parts when
    // nothing has moved them since they were last put back.
    if (!_bPartsMoved) return;
    _bPartsMoved = false;
    ResetPart(srImage);
    ResetPart(srImageRight);
    if (goNormal) goNormal->transform()->SetLocalRotationZ(0);
}

// The top piece answers for the whole block. Without one, plain food, shape marks and the COLOR
// special count as layered, and SetSpecial relies on this when it decides whether to keep the
// colour.
bool Block::isLayered() const {
    if (ChildBase* top = GetLastChild()) return top->isLayered();
    return _eSpecial == E_Special::COLOR || static_cast<int32_t>(_eSpecial) < 4;
}

// Unlike isLayered, this asks the whole stack, so a piece with a landing skill counts even when
// another lies on top of it.
bool Block::isSkillOnFall() const {
    for (ChildBase* p : _listBlockChild)
        if (p->isSkillOnFall()) return true;
    return false;
}

E_MapData Block::eMapData() const {
    if (ChildBase* top = GetLastChild()) return top->eMapData();
    return static_cast<int32_t>(_eSpecial) < 4 ? _eMapDataNormal : _eMapDataSpecial;
}

// ---------------------------------------------------------------------------------------------------
// Board bookkeeping

void Block::ReserveExplode(bool bReserve_) {
    if (bReserve_) {
        // A hidden block or one with a piece on it cannot be reserved. While a reservation stands,
        // SearchAndFall keeps the block in its cell; releasing one has no such conditions.
        if (!IsShow() || IsExistChild()) return;
        _bReserveExplode = true;
        if (_board) _board->ManageBlockExplode(this, true);
        return;
    }
    _bReserveExplode = false;
    if (_board) _board->ManageBlockExplode(this, false);
}

void Block::SetEmpty() {
    ReserveExplode(false);
    // Only this block's own cell: a stale cell of a block that has moved on is someone else's.
    if (_board && _board->GetBlock(row, column) == this) _board->SetEmpty(row, column);
}

// Writes the new cell without clearing the old one; for a fall, SetMovePath has already done that.
// Pieces keep their own coordinates, so they have to be updated with the block.
void Block::SetBlock() {
    if (_board) _board->SetBlock(row, column, this);
    for (ChildBase* p : _listBlockChild) p->SetCoordinates(row, column);
}

void Block::ClearChild() {
    if (_listBlockChild.empty()) return;
    BlockChildObjectPool* pool = BlockChildObjectPool::TryGet();
    for (ChildBase* p : _listBlockChild) {
        // Without a pool the piece is marked free directly, and it is hidden in both cases.
        if (pool) pool->Release(p);
        else p->isUse = false;
        p->Hide();
    }
    _listBlockChild.clear();
}

void Block::SetAllChildsLayer(int32_t nLayer_) {
    for (ChildBase* p : _listBlockChild) SetLayerObjAndChild(p->gameObject(), nLayer_);
}

// A block at or above this world height does not pop, and Explode returns false for it.
bool Block::CheckExplodeArea() const { return GetPosition().y < GameConfig::BLOCk_EXPLODE_AREA; }

Vector3 Block::GetPosition() const { return transform()->position(); }

// ---------------------------------------------------------------------------------------------------
// Pop and hits

bool Block::Explode() {
    if (!CheckExplodeArea()) return false;
    // A piece takes the hit first, so the food beneath it is not popped by the same call.
    if (IsExistChild()) return Resolve();
    if (_nBlockType == -1) return ExplodeImmediately();
    if (!IsShow()) return false;
    Transform* t = cachedTransform();
    // Takes the popping block out of its resting depth, since another block may enter the cell
    // before this one hides.
    SetLocalZ(t->localPosition().z - GameConfig::BLOCK_Z_HALF);
    PlayState(aniExplode, "blockmatch");
    PlaySFX(E_SFX::zib_sfx_block_pop);
    ReserveExplode(false);
    // The cell is freed at once, not when the art ends, so other blocks can claim it during the
    // 0.35 seconds of the pop.
    SetEmpty();
    if (psExplode) {
        if (const GameConfig::Color* c = GameConfig::GetBlockColor(_nBlockType)) {
            psExplode->SetStartColor(render::Color(c->r, c->g, c->b, c->a));
        }
        psExplode->SetEnabled(true);
        psExplode->Play(true);
    }
    const float sink = static_cast<float>(random::Range(10, GameConfig::blockSizeDouble));
    // The sink lasts as long as the wait in OnExplodeRoutine, so the block hides as the sink ends.
    _tweenerSink = tween::LocalMoveY(t, t->localPosition().y - sink, kExplodeHide);
    _tweenerSink.SetEase(tween::Ease::InQuart);
    StartRoutine(OnExplodeRoutine());
    return true;
}

Routine Block::OnExplodeRoutine() {
    co_await WaitCache::WaitForSeconds(kExplodeHide);
    Hide();
}

// Hits the top piece. The result says whether the block gave up its cell, not whether the hit
// landed: a piece whose own Resolve returns false stays in the stack, and food left under a
// removed piece also gives false.
bool Block::Resolve() {
    ChildBase* top = GetLastChild();
    if (!top) return false;
    if (!top->Resolve()) return false;
    _listBlockChild.pop_back();
    if (top->isSkillEndTurn()) SkillChildObserver::Instance()->Detach(top);
    // The piece plays its end on this block; its end counts only while the block still holds it (a
    // hidden block, and every block at a level start, gives it back first).
    _listEndingChild.emplace_back(top);
    // Without a colour there is no food underneath, so the cell is freed now and the block itself
    // hides once the piece's end has played. With colour 3 the block stays, and when its last
    // piece is gone it shows colour 3 again.
    const bool bEmptied = _nBlockType == -1;
    if (bEmptied) {
        SetEmpty();
    } else if (_listBlockChild.empty() && !isSpecialState()) {
        // The food an obstacle stood on stays in its cell: it shows again.
        _eMapDataNormal = MapSettingInfo::GetMapData(_nBlockType);
        SetBlockTypeSprite();
    }
    Ref<Block> self(this);
    // The block hides only if TakeEndingChild still finds the piece. A block hidden and reused in
    // the meantime has given its pieces back, so a late callback cannot hide the new content.
    top->AddResolveCallback([self, top, bEmptied] {
        if (self && self->TakeEndingChild(top) && bEmptied) self->Hide();
    });
    return bEmptied;
}

// Compares addresses without using the piece, and removes the entry, so a second report of the
// same end returns false.
bool Block::TakeEndingChild(ChildBase* piece) {
    auto it = std::find_if(_listEndingChild.begin(), _listEndingChild.end(),
                           [piece](const Ref<ChildBase>& r) { return r.get() == piece; });
    if (it == _listEndingChild.end()) return false;
    _listEndingChild.erase(it);
    return true;
}

void Block::ReleaseEndingChildren() {
    if (_listEndingChild.empty()) return;
    // The member list is emptied before the pieces are handled, so an end callback arriving during
    // the loop finds nothing to take and does not hide the block again.
    const std::vector<Ref<ChildBase>> ending = std::move(_listEndingChild);
    _listEndingChild.clear();
    BlockChildObjectPool* pool = BlockChildObjectPool::TryGet();
    for (const Ref<ChildBase>& r : ending) {
        ChildBase* p = r.get();
        if (!p) continue;
        p->AddResolveCallback(nullptr);
        if (pool) pool->Release(p);
        else p->isUse = false;
        p->Hide();
    }
}

// Removes the block without pop art, burst or the height test that Explode makes. A piece on top
// still takes the hit instead.
bool Block::ExplodeImmediately() {
    if (IsExistChild()) return Resolve();
    SetEmpty();
    Hide();
    return true;
}

void Block::ResolveBySpecial() {
    if (ChildBase* top = GetLastChild()) top->ResolveBySpecial();
}

// ---------------------------------------------------------------------------------------------------
// Falls

bool Block::SetMovePath(int32_t nRow_, int32_t nColumn_) { return SetMovePath(nRow_, nColumn_, 0); }

// Walks down from the given cell: c is the cell being looked at, t the lowest one found to hold
// the block. Legs are appended as start and end pairs. From column 5, with 4 and 3 free and 2
// taken, t ends at 3 and the path gains (row, 5) and (row, 3). Cells are cleared during the walk,
// so the caller must then claim the landing cell, as SearchAndFall does.
bool Block::SetMovePath(int32_t nRow_, int32_t nColumn_, int32_t nHops) {
    if (!_board) return false;
    const Board::BlockColumn* blocks = _board->GetColumnBlocks(nRow_);
    const Board::TileColumn* tiles = _board->GetColumnTiles(nRow_);
    if (!blocks || !tiles) return false;
    const bool portals = _board->isPortalExist();
    const int32_t h = _board->sizeColumn();
    int32_t c = nColumn_;
    int32_t t = nColumn_;
    Tile* exit = nullptr;
    for (;;) {
        if (portals && _board->IsPortalIn(nRow_, c)) {
            Tile* out = _board->GetPortalOut(nRow_, c);
            if (!out) break;
            // The portal is entered when its exit is free; the hop limit ends a ring of portals
            // that would otherwise recurse without end. A taken exit does not stop the walk, so
            // the block may still fall past the portal.
            if (!_board->GetBlock(out->row, out->column) && nHops < kMaxPortalHops) {
                // A block coming in from above the board starts at a column of h or more, where
                // there is no cell to clear.
                if (t < h) _board->SetEmpty(nRow_, t);
                exit = out;
                break;
            }
        }
        if (c < 1) break;
        // A portal exit cannot be entered from above, so the block stops over it.
        if (portals && _board->IsPortalOut(nRow_, c - 1)) break;
        const int32_t below = c - 1;
        const Tile* tile = below < Board::BOARD_SIZE ? (*tiles)[static_cast<size_t>(below)] : nullptr;
        if (!tile || !tile->isUse()) {
            // Only c moves on; t stays behind until a usable free cell turns up. With a hole at 3
            // and 2 free, a block at 4 lands in 2; with nothing usable below the hole it stays at
            // 4.
            c = below;  // a hole, or a line above the level's top: passed over
            continue;
        }
        if ((*blocks)[static_cast<size_t>(below)]) break;
        if (t < h) _board->SetEmpty(nRow_, t);
        t = below;
        c = below;
    }
    if (!exit && t == column) return false;
    // No leg is written when the block enters a portal straight from its starting cell.
    if (t != nColumn_) {
        _listMovePathTemp.emplace_back(nRow_, nColumn_);
        _listMovePathTemp.emplace_back(nRow_, t);
    }
    if (exit) {
        _listMovePathTemp.emplace_back(nRow_, t);
        _listMovePathTemp.emplace_back(exit->row, exit->column);
        // Appends the fall below the exit to the same list. The result is ignored, because
        // reaching the exit already counts as a move.
        SetMovePath(exit->row, exit->column, nHops + 1);
    }
    return true;
}

bool Block::SearchAndFall() {
    if (!_board) return false;
    // A reserved block has to stay where it will pop. The bottom cell offers no way down unless a
    // portal leads out of it.
    if (_bReserveExplode || !isGravity() || (column == 0 && !_board->isPortalExist())) return false;
    if (!SetMovePath(row, column)) return false;
    if (_listMovePathTemp.empty()) return false;
    SetSpecial(E_Special::NONE);
    _listMovePath = _listMovePathTemp;
    // The block takes its landing cell before it moves, so blocks searched after it already find
    // that cell taken.
    row = _listMovePath.back().row;
    column = _listMovePath.back().column;
    SetBlock();
    return true;
}

void Block::Fall() {
    // Each leg uses two entries. While isMoving is set, the leg under way finishes first and
    // OnCompleteFall starts the next.
    if (_listMovePath.size() < 2 || isMoving) return;
    const Coordinates from = _listMovePath[0];
    const Coordinates to = _listMovePath[1];
    _listMovePath.erase(_listMovePath.begin(), _listMovePath.begin() + 2);
    isMoving = true;
    _tweenerFall.Kill(false);
    SetActiceMixReadyEffect(false);
    if (_board) _board->ManageBlockFall(this, true);
    // A portal leg takes no time, so its end is handled directly, with no tween. OnCompleteFall
    // then places the block at the exit.
    if (_board && _board->isPortalExist() && _board->IsPortalIn(from.row, from.column)) {
        _fFallDuration = 0.0f;
        OnCompleteFall();
        return;
    }
    // Time grows with the number of cells crossed, so with the linear ease the speed is constant:
    // a drop from column 5 to 3 takes twice as long as one from 5 to 4.
    _fFallDuration = static_cast<float>(from.column - to.column) / GameConfig::BOARD_MAX_SIZE_FLOAT * GameConfig::FALL_SPEED;
    Ref<Block> self(this);
    _tweenerFall = tween::LocalMoveY(cachedTransform(), static_cast<float>(to.column * GameConfig::blockSizeY), _fFallDuration);
    _tweenerFall.SetEase(tween::Ease::Linear);
    _tweenerFall.OnComplete([self] {
        if (self) self->OnCompleteFall();
    });
}

// Runs at the end of each leg. A path from A to portal B, out at E and down to C comes here three
// times: after A to B, after the jump from B to E, and after E to C, when the path is empty and
// the block settles.
void Block::OnCompleteFall() {
    if (!_listMovePath.empty()) {
        // A portal hop follows: straight to the exit, then on down.
        PlaySFX(E_SFX::zib_sfx_obstable_portal_inout);
        const Coordinates next = _listMovePath.front();
        BoardItem::SetLocalPosition(next.row, next.column, cachedTransform()->localPosition().z);
        // Fall returns at once while isMoving is set, so it is cleared first.
        isMoving = false;
        Fall();
        return;
    }
    _tweenerFall = {};
    _fFallDuration = 0.0f;
    SetLocalPosition();
    isMoving = false;
    if (aniBounce) {
        Ref<anim::Animator> bounce(aniBounce);
        AnimationPlayer::PlayAnimator(aniBounce, "blockbounce", [bounce] {
            if (bounce) StopState(bounce.get());
        });
    }
    // If another block holds the cell by now, this one has no place left and hides, but the board
    // still gets its end-of-fall report.
    if (_board && _board->GetBlock(row, column) != this) {
        Hide();
        if (_board) _board->ManageBlockFall(this, false);
        return;
    }
    // Landing skills run before the fall is reported over, so a skill that empties the cell and
    // refills does so while the board still counts this block as moving: one turn end, not two.
    if (isSkillOnFall()) {
        // A skill may remove pieces from the list, so the loop runs over a copy.
        const std::vector<ChildBase*> pieces = _listBlockChild;
        for (ChildBase* p : pieces) p->ExecuteSkillOnFall();
    }
    if (_board) _board->ManageBlockFall(this, false);
}

void Block::SetLocalPosition() { BoardItem::SetLocalPosition(row, column, GameConfig::BLOCK_Z); }

// Despite their names, the two fields hold the target cell. Here row and column change when the
// tween ends, unlike in a fall, where they change before the motion starts.
void Block::ShuffleMove(int32_t nRow_, int32_t nColumn_) {
    _nPrevRowAtShuffle = nRow_;
    _nPrevColumnAtShuffle = nColumn_;
    Ref<Block> self(this);
    const Vector3 to{static_cast<float>(nRow_ * GameConfig::blockSizeX), static_cast<float>(nColumn_ * GameConfig::blockSizeY),
                     GameConfig::BLOCK_Z};
    _tweenerShuffle = tween::LocalMove(cachedTransform(), to, GameConfig::SHUFFLE_MOVE);
    _tweenerShuffle.OnComplete([self] {
        if (!self) return;
        self->row = self->_nPrevRowAtShuffle;
        self->column = self->_nPrevColumnAtShuffle;
        self->SetBlock();
        self->SetLocalPosition();
    });
}

// ---------------------------------------------------------------------------------------------------
// Display copies

Block* Block::CreateBlock(int32_t nBlockType_, float nScale_, Block* block_, Transform* trans_, const Vector3& vecPosition_,
                          E_MapData eMapData_, int32_t nLayer_) {
    if (!trans_) return block_;
    Block* block = block_;
    if (!block) {
        block = CreateFromTemplate(trans_->gameObject());
        block->transRoot->SetLocalScale(nScale_, nScale_, 1.0f);
        block->cachedTransform()->SetLocalPosition(0, 0, 0);
        // A display copy takes no taps, and Show does not resize a collider that is switched off.
        if (block->colliderTouch) block->colliderTouch->SetEnabled(false);
        SetLayerObjAndChild(block->gameObject(), nLayer_);
    }
    trans_->SetPosition(vecPosition_);
    if (nBlockType_ >= 0) block->_nBlockType = nBlockType_;
    if (eMapData_ != E_MapData::NONE) {
        block->SetChild(eMapData_);
    } else {
        // Without a map code the copy has no colour, even when nBlockType_ was given.
        block->_nBlockType = -1;
    }
    block->SetAllChildsLayer(nLayer_);
    block->HideAllSpecial();
    block->Show();
    return block;
}

void Block::ShowForAnimation() {
    Show();
    SetActive(goNormal, true);
}

// Plays the touch animation and then hides the block, without freeing a board cell or starting the
// particle burst.
void Block::ExplodeForMiniGame() {
    PlaySFX(E_SFX::zib_sfx_block_pop);
    Ref<Block> self(this);
    AnimationPlayer::PlayAnimator(aniExplode, "minigame_touch", [self] {
        if (self) self->Hide();
    });
}

// Moves the block far out of view instead of hiding it, so its content and pieces are kept. Calls
// must alternate with Appear: a second Disappear would save the far position as the one to return
// to.
void Block::Disappear() {
    _vecOriginalPosition = GetPosition();
    cachedTransform()->SetPosition(Vector3{1000000.0f, 1000000.0f, 0.0f});
}

void Block::Appear() { cachedTransform()->SetPosition(_vecOriginalPosition); }

// ---------------------------------------------------------------------------------------------------
// The tap entry

void Block::OnPointerUp(input::PointerEventData& e) {
    // A release counts as a tap only over this block's own touch area.
    if (e.hit.get() != gameObject()) return;
    OnTouchRelease();
}

void Block::OnTouchRelease() {
    if (!_board || _board->eGameState() != Board::E_GameState::PLAYING) return;
    const BoardServices& sv = _board->services();
    const int32_t item = sv.itemBar->selectType();
    // With an item selected, the tap belongs to the item. A block that does not qualify ends the
    // tap here instead of falling back to an ordinary touch.
    if (item >= IBoardItemBar::HAMMER) {
        ChildBase* top = GetLastChild();
        // A bare block qualifies. A piece on top must allow items and also react either to touch
        // or to matches around it.
        bool qualifies = !top || (top->isInGameItemAvailable() && (top->isTouchAvailable() || top->isAroundMatch()));
        if (qualifies && item == IBoardItemBar::CHANGE_PLACE) {
            // ShowChangePlaceTargeted is called last, after the block has proved touchable and not
            // special, and its answer decides whether the item is spent.
            qualifies = isTouchEnableState() && !isSpecialState() && sv.effects->ShowChangePlaceTargeted(this);
        }
        if (!qualifies) return;
        // The item is spent from here on, so every refusal has to come before this call.
        sv.itemBar->UseItem(item);
        sv.itemBar->SetTextAll();
        sv.effects->ShowInGameItem(item, this);
        GamePlayState& play = _board->gamePlayState();
        switch (item) {
            case IBoardItemBar::HAMMER: ++play.useInGameItemHammer; break;
            case IBoardItemBar::CUTTER: ++play.useInGameItemCutter; break;
            case IBoardItemBar::STONE_MORTAR: ++play.useInGameItemStoneMortar; break;
            case IBoardItemBar::CHANGE_PLACE: ++play.useInGameItemChangePlace; break;
            default: break;
        }
        sv.itemBar->HideItemPopup();
        return;
    }
    // These tests follow the item branch, so they hold back ordinary taps and not items.
    if (!_board->touchEnabled() || isCreatingSpecial || isMoving) return;
    if (!isTouchEnableState()) return;
    if (_delegateTouch) _delegateTouch(this);
}

}  // namespace mw
