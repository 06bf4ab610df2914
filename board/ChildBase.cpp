/*
 * Gives pieces a common life cycle: SetData starts a use, SetProperty sets the flags and registers
 * end-of-turn skills, and OnCompleteResolve ends the use. Delayed endings go through
 * ResolveWhenDone, whose use serial keeps an old callback from ending a piece that has been handed
 * out again.
 */
#include "board/ChildBase.h"

#include "board/Block.h"
#include "board/SkillChildObserver.h"
#include "shell/anim/RoutineHost.h"

namespace mw {

void ChildBase::SetData(E_MapData eMapData_) {
    // Callbacks made by ResolveWhenDone in an earlier use go stale here: one that captured 4 does
    // nothing once the serial is 5.
    ++_nUseSerial;
    _eMapData = eMapData_;
    _bInGameItemAvail = true;
    const int32_t c = ToInt(eMapData_);
    _bLayered = c > ToInt(E_MapData::LAYERED_BLOCKS_MIN) && c < ToInt(E_MapData::LAYERED_BLOCKS_MAX);
}

bool ChildBase::Resolve() { return false; }

void ChildBase::ExecuteSkillEndTurn(std::function<void()> onComplete) {
    _onCompleteExecuteSkillEndTurn = std::move(onComplete);
}

void ChildBase::AddResolveCallback(std::function<void()> callback) { _onCompleteResolve = std::move(callback); }

void ChildBase::SetProperty(bool bGravity_, E_AroundMatch eAroundMatch_, bool bSkillOnFall_, bool bSkillEndTurn_,
                            bool bTouchAvail_) {
    _bGravity = bGravity_;
    _bAroundMatch = eAroundMatch_ != E_AroundMatch::NONE;
    _bAroundMatchMulti = eAroundMatch_ == E_AroundMatch::AROUND_MATCH_MULTI;
    _bSkillOnFall = bSkillOnFall_;
    _bSkillEndTurn = bSkillEndTurn_;
    _bTouchAvail = bTouchAvail_;
    if (bSkillEndTurn_) SkillChildObserver::Instance()->Attach(this);
}

void ChildBase::SetCoordinates(int32_t nRow_, int32_t nColumn_) {
    _nRow = nRow_;
    _nColumn = nColumn_;
}

void ChildBase::SetParent(Transform* parent) {
    Transform* t = cachedTransform();
    t->SetParent(parent);
    t->SetLocalPosition(0, 0, 0);
    t->SetLocalScale(1, 1, 1);
}

void ChildBase::OnCompleteResolve() {
    isUse = false;
    Hide();
    // Moved out and cleared before the call, so it runs once, and a callback that takes this freed
    // piece again can store a new one without losing it.
    std::function<void()> callback = std::move(_onCompleteResolve);
    _onCompleteResolve = nullptr;
    if (callback) callback();
}

std::function<void()> ChildBase::ResolveWhenDone() {
    Ref<ChildBase> self(this);
    const uint32_t serial = _nUseSerial;
    return [self, serial] {
        if (ChildBase* piece = self.get(); piece && piece->_nUseSerial == serial && piece->isUse) piece->OnCompleteResolve();
    };
}

namespace {
Routine NextFrame(std::function<void()> then) {
    co_await WaitForNextFrame{};
    then();
}
}  // namespace

// The serial is captured now, when the ending is requested, not when the next frame comes.
void ChildBase::ResolveNextFrame() { RoutineHost::Start(NextFrame(ResolveWhenDone())); }

void ChildParent::SetParentBlock(Block* block) { _block = Ref<Block>(block); }

Block* ChildParent::parentBlock() const { return _block.get(); }

}  // namespace mw
