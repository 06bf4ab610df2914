#pragma once
// The pieces that act at the end of every turn (refrigerator, sprout pot, bottles). At the end of a
// turn the board has it run every registered piece's skill, last registered first, and goes on when
// all have called back.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "shell/Singleton.h"

namespace mw {

class ChildBase;

class SkillChildObserver : public Singleton<SkillChildObserver>,
                           public std::enable_shared_from_this<SkillChildObserver> {
public:
    void Attach(ChildBase* child);
    void Detach(ChildBase* child);
    // Empties the registry and ends a running pass without its completion (level start).
    void DetachAll();
    bool isExist() const;
    // Runs a pass; while one runs, onComplete is called at once and nothing else happens.
    void Notify(std::function<void()> onComplete);

    bool isExecuting() const { return _bExecuteCurrentTurn; }
    size_t count() const { return _listObserverItem.size(); }

private:
    void OnExecuteAfterTurn(uint64_t pass);

    int32_t _nNotifyTotalCount = 0;
    int32_t _nNotifyCurrentCount = 0;
    std::function<void()> _onExecuteAfterTurnAll;
    std::vector<Ref<ChildBase>> _listObserverItem;
    bool _bExecuteCurrentTurn = false;
    uint64_t _nPass = 0;  // so that a late callback of an ended pass counts for nothing
};

}  // namespace mw
