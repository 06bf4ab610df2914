#pragma once
// Countdown timers by integer id that go on counting while the app is away: one tick takes the
// interval off every timer once per interval while the app has focus; the timers are saved with the
// UTC time when one is started, changed or removed (once, in the next frame) and when the app loses
// focus or quits; on regaining focus (and at start) they are read back and the wall-clock seconds
// that passed meanwhile are taken off; when a record cannot be read the timers in memory go on.
// Nothing fires when a timer runs out: owners poll the seconds left, which keep falling below zero.
//
// On disk: two records of the data store, both saved by type name: the save time ("DateTime") and the
// list of timers ("SerializableList`1").
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/io/Fields.h"
#include "platform/io/RecordCodec.h"
#include "shell/SingletonForSceneObject.h"
#include "shell/records/SerializableList.h"

namespace mw {

struct TimerItem {
    int32_t id = -1;  // -1 while the item waits in the free list
    float remainSeconds = 0;

    friend bool operator==(const TimerItem&, const TimerItem&) = default;
};
MW_FIELDS(TimerItem, id, remainSeconds)

class TimerManager : public SingletonForSceneObject<TimerManager> {
public:
    // The focus listeners, told true when the app has gained focus and false when it has lost it.
    Event<bool> delegateOnApplication;

    void PellmoorAwake() override;

    void Regist(int32_t id, float seconds);
    void Modify(int32_t id, float seconds);
    void Unregist(int32_t id);
    bool IsUse(int32_t id) const;
    // Negative once run out; 0 for an id that does not run.
    float GetRemainSeconds(int32_t id) const;
    // "HH:MM:SS" of the seconds rounded to the millisecond; whole days are dropped.
    static std::string GetRemainHHMMSS(double seconds);
    void SetInterval(float seconds);
    bool isReady() const { return _bReady; }
    // (Re)starts the tick when any timer runs.
    bool StartTimer();

    bool isTicking() const { return _routineTimer.running(); }
    std::size_t freeItemCount() const { return _listTimerItemPool.size(); }

protected:
    void OnApplicationFocus(bool hasFocus) override { OnApplicationExecute(hasFocus); }
    void OnApplicationPause(bool paused) override { OnApplicationExecute(!paused); }
    void OnApplicationQuit() override { FocusOut(); }

private:
    void OnApplicationExecute(bool hasFocus);
    void FocusOut();
    void StartSafety();
    void StopTick();
    void SaveToLocalPreventDuplicate();
    void SaveToLocal();
    void Restore();

    Routine CheckDateRoutine();
    Routine OnFocusInRoutine();
    static Routine SaveToLocalRoutine(Ref<TimerManager> self);

    std::deque<std::shared_ptr<TimerItem>> _listTimerItemPool;
    std::map<int32_t, std::shared_ptr<TimerItem>> _dicTimerItemUse;
    SerializableList<TimerItem> _listTimerItemSaved;
    float _nInterval = 1;
    RoutineHandle _routineTimer;
    RoutineHandle _routineSave;
    bool _bFocus = false;
    bool _bReady = false;
    bool _bSaving = false;
};

// UTC now as a record date-time, to the 100 ns tick.
io::DateTime UtcNowAsDateTime();

}  // namespace mw
