// Touching specials combine: the group flies into the tapped cell and its two strongest kinds choose
// one of six stronger effects.
#include <algorithm>

#include "board/Board.h"
#include "shell/sound/SoundManager.h"
#include "data/GameConfig.h"
#include "platform/core/Log.h"
#include "shell/WaitCache.h"

namespace mw {

namespace {

// Time between reserving the six lines and starting their sweeps.
constexpr float kRangeXLineWait = 1.16f;
constexpr float kRangeXRangeSound = 0.3f;
constexpr float kRangeXRangeCollect = 0.74999994f;  // the collection comes 1.05 s after the start
constexpr float kRangeXRangeEnd = 0.5f;
constexpr float kColorXColorWave = 1.8f;
constexpr float kColorXColorEnd = 1.0f;
// Delay of the wave per cell, so it sets how fast the wave spreads.
constexpr float kColorXColorStep = 0.08f;
constexpr float kColorCombineNoTarget = 0.4f;

}  // namespace

// Orders by descending enum value: -1 puts a first, 0 is a tie. The choice of the mix relies on
// colour ranking above range and range above both line kinds.
int32_t Board::SortBySpecial(const Block* a, const Block* b) {
    const int32_t ka = static_cast<int32_t>(a->eSpecial());
    const int32_t kb = static_cast<int32_t>(b->eSpecial());
    if (ka > kb) return -1;
    return ka == kb ? 0 : 1;
}

void Board::ExplodeSpecialMix(Block* tapped, std::vector<Block*> group) {
    StartBoardRoutine(ExplodeSpecialMixRoutine(tapped, std::move(group)));
}

// Gathers the group, picks the mix from the two strongest members and starts its effect after the
// gathering time. The group is taken by value, so sorting it does not disturb the caller's list.
Routine Board::ExplodeSpecialMixRoutine(Block* tapped, std::vector<Block*> group) {
    // Leaves before any token is taken or any block is touched, so there is nothing to undo.
    if (!tapped || group.size() < 2) {
        log::Error("특수블럭 조합은 2개 이상이 되어야 합니다.");
        co_return;
    }
    // The stable sort keeps members of equal kind in their group order, so with two colour
    // specials the colour comes from the one that stood first.
    std::stable_sort(group.begin(), group.end(), [](const Block* a, const Block* b) { return SortBySpecial(a, b) < 0; });
    // Both kinds and the colour must be read now; the loop below clears them on every member.
    const Block::E_Special first = group[0]->eSpecial();
    const Block::E_Special second = group[1]->eSpecial();
    const int32_t nColor = group[0]->blockType();

    const Vector3 to = tapped->GetPosition();
    for (Block* member : group) {
        // The animation call comes before the resets because it needs the member's colour and
        // kind.
        _services.special->ShowSpecialMix(member->blockType(), member->eMapData(), member->eSpecial(),
                                          member->GetPosition(), to);
        member->ResetBlockType();
        member->ResetSpecial();
        ExplodeImmediatelyBlock(member, false);
    }
    // Covers the time between the gathering and the chosen effect, which takes a token of its own.
    // It is given back only at the very end, after that effect has been started.
    ManageTouchSpecialEffect(E_SpecialEffect::PREVENT, true);

    E_SpecialEffect mix = E_SpecialEffect::NONE;
    // After the sort a line in first place means that the second is a line as well. Further
    // members do not count: a line, a range and a colour special together give COLORxRANGE.
    if (Block::IsLineKind(first)) {
        mix = E_SpecialEffect::LINExLINE;
        PlaySFX(E_SFX::zib_sfx_special_block_bigknife_pop);
    } else if (first == Block::E_Special::RANGE) {
        // Colour would have sorted first, so a second member that is not a range can only be a
        // line.
        mix = second == Block::E_Special::RANGE ? E_SpecialEffect::RANGExRANGE : E_SpecialEffect::RANGExLINE;
    } else if (first == Block::E_Special::COLOR) {
        mix = second == Block::E_Special::COLOR   ? E_SpecialEffect::COLORxCOLOR
              : second == Block::E_Special::RANGE ? E_SpecialEffect::COLORxRANGE
                                                  : E_SpecialEffect::COLORxLINE;
    }

    co_await WaitCache::WaitForSeconds(GameConfig::BLOCK_CREATE_SPECIAL);

    switch (mix) {
        case E_SpecialEffect::COLORxCOLOR:
            StartBoardRoutine(ExplodeSpecialMixColorXColorRoutine(tapped));
            break;
        case E_SpecialEffect::COLORxRANGE:
            StartBoardRoutine(ExplodeSpecialMixColorXRangeRoutine(tapped, nColor));
            break;
        case E_SpecialEffect::COLORxLINE:
            StartBoardRoutine(ExplodeSpecialMixColorXLineRoutine(tapped, nColor));
            break;
        case E_SpecialEffect::RANGExRANGE:
            StartBoardRoutine(ExplodeSpecialMixRangeXRangeRoutine(tapped, 5));
            break;
        case E_SpecialEffect::RANGExLINE:
            // The second kind is passed on only to choose the direction of the animation; the
            // sweeps are the same for both.
            StartBoardRoutine(ExplodeSpecialMixRangeXLineRoutine(tapped, second));
            break;
        case E_SpecialEffect::LINExLINE:
            ExplodeSpecialMixLineXLine(tapped);
            break;
        default:
            // Only real specials join a group of specials; refill what the gathering emptied.
            FillBlocks();
            break;
    }
    ManageTouchSpecialEffect(E_SpecialEffect::PREVENT, false);
}

// ---------------------------------------------------------------------------------------------------
// Line and line

void Board::ExplodeSpecialMixLineXLine(Block* tapped) {
    // Fires a full cross through the tapped cell. The position is read from the tapped block,
    // although the gathering has already exploded it.
    const int32_t x = tapped->row;
    const int32_t y = tapped->column;
    ManageTouchSpecialEffect(E_SpecialEffect::LINExLINE, true);
    _services.special->ShowCollect(tapped->GetPosition());
    // Both lines are reserved before either sweep starts, so neither arm can be collected by
    // another effect while the first one runs.
    CheckExplodeSpecialLine(x, y, Block::E_Special::LINE_WIDTH);
    CheckExplodeSpecialLine(x, y, Block::E_Special::LINE_HEIGHT);
    // Both sweeps report their end and the refill follows the second: a sweep still running after
    // the refill would leave the cells it empties unfilled.
    _nExplodeLineXLineCount = 0;
    DelegateSpecialEffect onComplete = [this](E_SpecialEffect token) { OnExplodeSpecialMixLineXLine(token); };
    // The callback is copied into both sweeps, not moved, since each of them has to report.
    StartBoardRoutine(ExplodeSpecialLineRoutine(x, y, 1, Block::E_Special::LINE_WIDTH, onComplete, E_SpecialEffect::LINExLINE));
    StartBoardRoutine(ExplodeSpecialLineRoutine(x, y, 1, Block::E_Special::LINE_HEIGHT, onComplete, E_SpecialEffect::LINExLINE));
}

// The first report only counts; the second starts the refill and gives back the single LINExLINE
// token.
void Board::OnExplodeSpecialMixLineXLine(E_SpecialEffect token) {
    if (++_nExplodeLineXLineCount == 2) OnExplodeSpecial(token);
}

// ---------------------------------------------------------------------------------------------------
// Range and line

Routine Board::ExplodeSpecialMixRangeXLineRoutine(Block* tapped, Block::E_Special second) {
    const int32_t x = tapped->row;
    const int32_t y = tapped->column;
    _nExplodeRangeXLineCount = 0;
    ManageTouchSpecialEffect(E_SpecialEffect::RANGExLINE, true);
    // Reserved before the long wait, so that range and colour effects running meanwhile leave
    // these blocks alone.
    for (int32_t dx = -1; dx <= 1; ++dx) CheckExplodeSpecialLine(x + dx, y, Block::E_Special::LINE_HEIGHT);
    for (int32_t dy = -1; dy <= 1; ++dy) CheckExplodeSpecialLine(x, y + dy, Block::E_Special::LINE_WIDTH);
    _services.special->ShowSpecialRangexLine(tapped->GetPosition(), second == Block::E_Special::LINE_WIDTH);
    PlaySFX(E_SFX::zib_sfx_special_block_pot_knife_pop);

    co_await WaitCache::WaitForSeconds(kRangeXLineWait);

    DelegateSpecialEffect onComplete = [this](E_SpecialEffect token) { OnExplodeSpecialMixRangeXLine(token); };
    for (int32_t dx = -1; dx <= 1; ++dx)
        StartBoardRoutine(ExplodeSpecialLineRoutine(x + dx, y, 1, Block::E_Special::LINE_HEIGHT, onComplete,
                                               E_SpecialEffect::RANGExLINE));
    for (int32_t dy = -1; dy <= 1; ++dy)
        StartBoardRoutine(ExplodeSpecialLineRoutine(x, y + dy, 1, Block::E_Special::LINE_WIDTH, onComplete,
                                               E_SpecialEffect::RANGExLINE));
}

// The count is compared before it is raised, so the sixth report ends the effect. That number
// holds at the edge too: with a tap at (0, 0) the lines at x = -1 and y = -1 report at once and
// the other four when they finish.
void Board::OnExplodeSpecialMixRangeXLine(E_SpecialEffect token) {
    if (_nExplodeRangeXLineCount++ == 5) OnExplodeSpecial(token);
}

// ---------------------------------------------------------------------------------------------------
// Range and range

Routine Board::ExplodeSpecialMixRangeXRangeRoutine(Block* tapped, int32_t nSize) {
    (void)nSize;  // always 5
    _services.special->ShowSpecialRangexRange(tapped->GetPosition());
    ManageTouchSpecialEffect(E_SpecialEffect::RANGExRANGE, true);
    const int32_t x = tapped->row;
    const int32_t y = tapped->column;
    co_await WaitCache::WaitForSeconds(kRangeXRangeSound);
    PlaySFX(E_SFX::zib_sfx_special_block_bigpot_pop);
    co_await WaitCache::WaitForSeconds(kRangeXRangeCollect);
    // Size 5 reaches two cells each way, so at most 24 blocks are hit. They are collected only
    // now, after both waits, and so from the board as it stands at the blast.
    CheckExplodeSpecialRange(x, y, 5, _listBlockWithBomb);
    // A hit may set off another range special, which refills the shared list; the copy keeps this
    // walk independent of it.
    const std::vector<Block*> hits = _listBlockWithBomb;
    for (Block* b : hits) ExplodeBlockBySpecial(b);
    co_await WaitCache::WaitForSeconds(kRangeXRangeEnd);
    OnExplodeSpecial(E_SpecialEffect::RANGExRANGE);
}

// ---------------------------------------------------------------------------------------------------
// Colour and colour

void Board::ResetColorXColorTileData() {
    for (int32_t x = 0; x < _nSizeRow; ++x)
        for (int32_t y = 0; y < _nSizeColumn; ++y) _listTile[x][y]->isCheckColorXColor = false;
}

// Clears the board with a wave from the tapped cell. The effect ends after at least one second and
// not before the wave has died out.
Routine Board::ExplodeSpecialMixColorXColorRoutine(Block* tapped) {
    const int32_t x = tapped->row;
    const int32_t y = tapped->column;
    ResetColorXColorTileData();
    ManageTouchSpecialEffect(E_SpecialEffect::COLORxCOLOR, true);
    PlaySFX(E_SFX::zib_sfx_special_block_bigblender_pop);
    _services.special->ShowBlockSpecialColorXColor(tapped->GetPosition());
    co_await WaitCache::WaitForSeconds(kColorXColorWave);
    // Must be zero before the wave starts, since the wait below takes zero as the sign that no
    // step is running.
    _nColorXColorWaveCount = 0;
    StartBoardRoutine(CheckBlockColorXColorRoutine(x, y));
    co_await WaitCache::WaitForSeconds(kColorXColorEnd);
    // On a large board tapped near a corner the wave outlasts that second; refilling before it has
    // covered the board would drop blocks into its path and leave the cells it empties later unfilled.
    auto waveDone = [this] { return _nColorXColorWaveCount == 0; };
    co_await WaitUntil(waveDone);
    OnExplodeSpecial(E_SpecialEffect::COLORxCOLOR);
}

// One step of a flood fill: it waits, explodes its cell and starts a step in each of the four
// neighbours. A cell at distance d, counted along rows and columns, therefore goes after about (d
// + 1) * 0.08 s. From a corner of a full 9 x 9 board the far corner is 16 away and goes after
// about 1.36 s.
Routine Board::CheckBlockColorXColorRoutine(int32_t x, int32_t y) {
    Tile* tile = GetTile(x, y);
    // A cell without a tile ends this branch, so the wave has to run around gaps. Both exits come
    // before the count is raised and leave it balanced.
    if (!tile || tile->isCheckColorXColor) co_return;
    // Marked before the wait; otherwise a second neighbour could enter the same tile during the
    // delay.
    tile->isCheckColorXColor = true;
    ++_nColorXColorWaveCount;
    co_await WaitCache::WaitForSeconds(kColorXColorStep);
    // The hit goes straight to ExplodeBlock, without the creation test and the ResolveBySpecial
    // call of an ordinary special hit.
    if (Block* b = GetBlock(x, y)) ExplodeBlock(b, false);
    static constexpr int32_t kDx[4] = {1, -1, 0, 0};
    static constexpr int32_t kDy[4] = {0, 0, 1, -1};
    for (int32_t i = 0; i < 4; ++i)
        if (IsInBoard(x + kDx[i], y + kDy[i])) StartBoardRoutine(CheckBlockColorXColorRoutine(x + kDx[i], y + kDy[i]));
    // Comes after the neighbours are started, so those that begin at once are counted before this
    // step drops out and the count does not touch zero in between.
    --_nColorXColorWaveCount;
}

// ---------------------------------------------------------------------------------------------------
// Colour and range, colour and line

void Board::ResetColorCombine(Block* block) {
    (void)block;
    // The list and both counters are shared members, so they must be empty before a combination
    // sends its first copy.
    _listSameBlocks.clear();
    _nExplodeColorCombineCurrentCount = 0;
    _nExplodeColorCombineTotalCount = 0;
}

Routine Board::ExplodeSpecialMixColorXRangeRoutine(Block* tapped, int32_t nColor) {
    return ExplodeSpecialMixColorCombine(tapped, nColor, E_SpecialEffect::COLORxRANGE);
}

Routine Board::ExplodeSpecialMixColorXLineRoutine(Block* tapped, int32_t nColor) {
    return ExplodeSpecialMixColorCombine(tapped, nColor, E_SpecialEffect::COLORxLINE);
}

// Turns blocks of the colour into range or line specials and then fires them in turn. It runs in
// three stages: send a copy to each target, wait until all have landed, then fire the list. The
// refill follows the last stage.
Routine Board::ExplodeSpecialMixColorCombine(Block* tapped, int32_t nColor, E_SpecialEffect token) {
    const int32_t x = tapped->row;
    const int32_t y = tapped->column;
    const Vector3 at = tapped->GetPosition();
    ManageTouchSpecialEffect(token, true);
    ResetColorCombine(tapped);
    const int32_t effect = ShowColorEffect(at, nColor);

    bool bShake = false;
    int32_t nTarget = 0;
    // Kept by the effects layer until the copy lands, which may be after the board is gone or after
    // a restart has dealt its target out again.
    IBoardSpecialEffects::DelegateCompleteMove onLanded = [self = Ref<Board>(this), generation = _nLevelGeneration](
                                                              Block* target, Block::E_Special kind) {
        Board* board = self.get();
        if (board && board->levelGeneration() == generation) board->OnCompleteMoveAtColorx(target, kind);
    };
    // The walk pauses after each target, so every cell is judged when it is reached, not from a
    // picture taken at the start. It runs from the highest y down and through x from 0 within each
    // line.
    for (int32_t j = _nSizeColumn - 1; j >= 0; --j) {
        for (int32_t i = 0; i < _nSizeRow; ++i) {
            Block* b = GetBlock(i, j);
            if (!IsColorTarget(b, x, y, nColor)) continue;
            Block::E_Special kind = Block::E_Special::RANGE;
            // Lines alternate by target number: 0 and 2 become LINE_WIDTH, 1 and 3 become
            // LINE_HEIGHT.
            if (token == E_SpecialEffect::COLORxLINE)
                kind = nTarget % 2 == 0 ? Block::E_Special::LINE_WIDTH : Block::E_Special::LINE_HEIGHT;
            // A block with a child does not become a special on landing, so it is kept out of the
            // firing list, yet its copy still counts as one to wait for.
            if (!b->IsExistChild()) _listSameBlocks.push_back(b);
            // Raised before the copy is sent, because an effects layer may report the landing from
            // within the call.
            ++_nExplodeColorCombineTotalCount;
            PlaySFX(E_SFX::zib_sfx_special_block_blender_fly);
            _services.special->ShowBlockSpecialColorCombine(nColor, kind, Vector2{at.x, at.y}, b->GetPosition(),
                                                            onLanded, b, -1.0f - static_cast<float>(nTarget));
            ++nTarget;
            co_await WaitCache::WaitForSeconds(GameConfig::SPECIAL_COLOR_DIFF);
            // The shake begins only after a first target was found; bShake makes sure that a stop
            // is sent only for a start.
            if (!bShake) {
                bShake = true;
                ShakeScreenAtColor();
            }
        }
    }

    co_await CheckColorCombineRoutine();
    EndColorEffect(effect);
    if (bShake) StopShakeScreenAtColor();
    // The list is passed by value, so the firing stage walks its own copy while the chains run.
    co_await ExplodeSpecialMixColorXRoutine(_listSameBlocks);
    OnExplodeSpecial(token);
}

void Board::OnCompleteMoveAtColorx(Block* target, Block::E_Special kind) {
    // Counted before anything else, even without a target, because the combination waits until the
    // landings match the copies sent.
    ++_nExplodeColorCombineCurrentCount;
    if (!target) return;
    // A block with a child takes one Resolve from the landing and is neither changed into a
    // special nor reserved.
    if (target->IsExistChild()) {
        target->Resolve();
        return;
    }
    // The clear condition is checked with the map data the block has before it becomes a special.
    CheckClearCondition(target->eMapData(), target->GetPosition(), 0.0f);
    target->SetSpecial(kind);
    // Keeps range and colour collections away from the new special until its turn to fire. A line
    // sweep can still hit it.
    ReserveExplode(target);
    _services.special->ShowCollect(target->GetPosition());
}

Routine Board::CheckColorCombineRoutine() {
    // With no copy sent there is no landing to wait for, so a short fixed pause takes its place.
    if (_nExplodeColorCombineTotalCount == 0) {
        co_await WaitCache::WaitForSeconds(kColorCombineNoTarget);
        co_return;
    }
    auto landed = [this] { return _nExplodeColorCombineCurrentCount >= _nExplodeColorCombineTotalCount; };
    co_await WaitUntil(landed);
}

Routine Board::ExplodeSpecialMixColorXRoutine(std::vector<Block*> list) {
    if (list.empty()) {
        co_await WaitCache::WaitForSeconds(GameConfig::SPECIAL_COLOR_DIFF);
        co_return;
    }
    for (Block* b : list) {
        // An earlier special of this list may have hit this one and fired it already; firing
        // clears the special state, so it is passed over without a pause.
        if (!b->isSpecialState()) continue;
        // Each special takes its own token and starts its own refill, and the next one follows
        // after the pause without waiting for that end.
        ExplodeSpecial(b, true);
        co_await WaitCache::WaitForSeconds(GameConfig::SPECIAL_COLOR_DIFF);
    }
}

}  // namespace mw
