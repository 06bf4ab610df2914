#include "board/SkillChildObserver.h"

#include <algorithm>

#include "board/ChildBase.h"

namespace mw {

void SkillChildObserver::Attach(ChildBase* child) {
    if (!child) return;
    for (const Ref<ChildBase>& r : _listObserverItem)
        if (r.get() == child) return;
    _listObserverItem.emplace_back(child);
}

void SkillChildObserver::Detach(ChildBase* child) {
    auto it = std::find_if(_listObserverItem.begin(), _listObserverItem.end(),
                           [child](const Ref<ChildBase>& r) { return r.get() == child; });
    if (it != _listObserverItem.end()) _listObserverItem.erase(it);
}

void SkillChildObserver::DetachAll() {
    _listObserverItem.clear();
    _bExecuteCurrentTurn = false;
    _onExecuteAfterTurnAll = nullptr;
    ++_nPass;
}

bool SkillChildObserver::isExist() const {
    for (const Ref<ChildBase>& r : _listObserverItem)
        if (r) return true;
    return false;
}

void SkillChildObserver::Notify(std::function<void()> onComplete) {
    if (_bExecuteCurrentTurn) {
        if (onComplete) onComplete();
        return;
    }
    // Pieces destroyed with their scene drop out here; the walk goes over the registry as it stands
    // now, so a piece that detaches itself (or attaches another) during its skill changes nothing
    // about who is called in this pass.
    std::erase_if(_listObserverItem, [](const Ref<ChildBase>& r) { return !r; });
    const std::vector<Ref<ChildBase>> pass = _listObserverItem;
    _bExecuteCurrentTurn = true;
    _onExecuteAfterTurnAll = std::move(onComplete);
    _nNotifyTotalCount = static_cast<int32_t>(pass.size());
    _nNotifyCurrentCount = 0;
    const uint64_t passId = ++_nPass;
    if (pass.empty()) {
        OnExecuteAfterTurn(passId);
        return;
    }
    std::weak_ptr<SkillChildObserver> self = weak_from_this();
    for (auto it = pass.rbegin(); it != pass.rend(); ++it) {
        auto called = std::make_shared<bool>(false);
        auto done = [self, passId, called] {
            // Each piece counts once, however often it calls back.
            if (*called) return;
            *called = true;
            if (auto o = self.lock()) o->OnExecuteAfterTurn(passId);
        };
        if (ChildBase* child = it->get()) {
            child->ExecuteSkillEndTurn(done);
        } else {
            done();  // destroyed by an earlier skill of this pass
        }
    }
}

void SkillChildObserver::OnExecuteAfterTurn(uint64_t pass) {
    if (pass != _nPass || !_bExecuteCurrentTurn) return;
    ++_nNotifyCurrentCount;
    if (_nNotifyCurrentCount < _nNotifyTotalCount) return;
    _bExecuteCurrentTurn = false;
    std::function<void()> callback = std::move(_onExecuteAfterTurnAll);
    _onExecuteAfterTurnAll = nullptr;
    if (callback) callback();
}

}  // namespace mw
