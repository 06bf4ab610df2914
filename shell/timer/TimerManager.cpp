#include "shell/timer/TimerManager.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/engine/Time.h"
#include "shell/WaitCache.h"
#include "shell/anim/RoutineHost.h"
#include "shell/log/Debug.h"
#include "shell/records/LocalDataManager.h"

namespace mw {

namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

io::DateTime ToDateTime(Clock::TimePoint utc) {
    const int64_t sinceEpoch = std::chrono::duration_cast<Ticks>(utc.time_since_epoch()).count();
    return io::DateTime{io::DateTime::kUnixEpochTicks + sinceEpoch, io::DateTimeKind::Utc};
}

// to - from, saturated: a stored time read back from the device may hold any 64-bit value.
int64_t TicksBetween(int64_t from, int64_t to) {
    int64_t d = 0;
    if (__builtin_sub_overflow(to, from, &d)) {
        return to > from ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return d;
}

// "{0:D2}": at least two digits, a minus sign in front of negative values.
void AppendD2(std::string& out, int64_t v) {
    if (v < 0) out += '-';
    const int64_t a = v < 0 ? -v : v;
    if (a < 10) out += '0';
    out += std::to_string(a);
}

}  // namespace

io::DateTime UtcNowAsDateTime() { return ToDateTime(Time::UtcNow()); }

// ---- start ----

void TimerManager::PellmoorAwake() {
    SingletonForSceneObject::PellmoorAwake();
    _dicTimerItemUse.clear();
    _listTimerItemPool.clear();
    _listTimerItemSaved.Clear();
    // With the store ready the whole restore runs inside this call, before focus is set, so its tick
    // takes nothing off at once; otherwise it waits for the store and runs later with focus set.
    StartRoutine(OnFocusInRoutine());
    _bFocus = true;
}

// ---- timers ----

void TimerManager::Regist(int32_t id, float seconds) {
    if (id < 0) {
        Debug::LogError("nID_ 파라미터를 음수로 세팅할 수 없습니다.");
        return;
    }
    if (_dicTimerItemUse.count(id)) {
        Debug::LogError(std::to_string(id) + "는 이미 사용하고 있는 id입니다. 다른 id를 설정해주세요.");
        return;
    }
    // Started before the timer goes in, so the tick's at-once step takes nothing off it.
    if (_dicTimerItemUse.empty()) StartSafety();

    std::shared_ptr<TimerItem> item;
    if (!_listTimerItemPool.empty()) {
        item = std::move(_listTimerItemPool.front());
        _listTimerItemPool.pop_front();
    } else {
        item = std::make_shared<TimerItem>();
    }
    item->remainSeconds = seconds;
    item->id = id;
    _dicTimerItemUse[id] = std::move(item);
    SaveToLocalPreventDuplicate();
}

void TimerManager::Modify(int32_t id, float seconds) {
    auto it = _dicTimerItemUse.find(id);
    if (it == _dicTimerItemUse.end()) return;
    it->second->remainSeconds = seconds;
    SaveToLocalPreventDuplicate();
}

void TimerManager::Unregist(int32_t id) {
    auto it = _dicTimerItemUse.find(id);
    if (it == _dicTimerItemUse.end()) return;
    it->second->id = -1;
    _listTimerItemPool.push_back(std::move(it->second));
    _dicTimerItemUse.erase(it);
    if (_dicTimerItemUse.empty()) StopTick();
    SaveToLocalPreventDuplicate();
}

bool TimerManager::IsUse(int32_t id) const { return _dicTimerItemUse.count(id) != 0; }

float TimerManager::GetRemainSeconds(int32_t id) const {
    auto it = _dicTimerItemUse.find(id);
    return it == _dicTimerItemUse.end() ? 0.0f : it->second->remainSeconds;
}

std::string TimerManager::GetRemainHHMMSS(double seconds) {
    // Beyond about 290 000 years the milliseconds no longer fit; such a value is a caller's bug.
    constexpr double kMaxSeconds = 9.0e15;
    if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxSeconds) {
        Debug::LogError("GetRemainHHMMSS: seconds out of range");
        return "00:00:00";
    }
    const int64_t ms = std::llround(seconds * 1000.0);
    const int64_t hours = (ms / 3'600'000) % 24;
    const int64_t minutes = (ms / 60'000) % 60;
    const int64_t secs = (ms / 1000) % 60;
    std::string out;
    AppendD2(out, hours);
    out += ':';
    AppendD2(out, minutes);
    out += ':';
    AppendD2(out, secs);
    return out;
}

void TimerManager::SetInterval(float seconds) { _nInterval = seconds; }

bool TimerManager::StartTimer() {
    if (_dicTimerItemUse.empty()) return false;
    StartSafety();
    return true;
}

// ---- the tick ----

Routine TimerManager::CheckDateRoutine() {
    while (true) {
        if (_bFocus)
            for (auto& [id, item] : _dicTimerItemUse) item->remainSeconds -= _nInterval;
        co_await WaitCache::WaitForSeconds(_nInterval);
    }
}

void TimerManager::StartSafety() {
    StopTick();
    _routineTimer = StartRoutine(CheckDateRoutine());
}

void TimerManager::StopTick() {
    if (_routineTimer.running()) StopRoutine(_routineTimer);
    _routineTimer.reset();
}

// ---- saving ----

void TimerManager::SaveToLocalPreventDuplicate() {
    if (!LocalDataManager::Instance()->isReady()) return;
    // A scheduled save whose host went away never clears the flag; do not let it block saves for good.
    if (_bSaving && _routineSave.running()) return;
    _bSaving = true;
    _routineSave = RoutineHost::Start(SaveToLocalRoutine(Ref<TimerManager>(this)));
    if (!_routineSave.running() && _bSaving) {
        // No host to defer to: save now rather than not at all.
        SaveToLocal();
        _bSaving = false;
    }
}

Routine TimerManager::SaveToLocalRoutine(Ref<TimerManager> self) {
    co_await WaitForNextFrame{};
    if (TimerManager* m = self.get()) {
        m->SaveToLocal();
        m->_bSaving = false;
    }
}

void TimerManager::SaveToLocal() {
    const std::shared_ptr<LocalDataManager>& store = LocalDataManager::Instance();
    store->Write(UtcNowAsDateTime());
    _listTimerItemSaved.Clear();
    for (const auto& [id, item] : _dicTimerItemUse) _listTimerItemSaved.Add(*item);
    store->Write(_listTimerItemSaved);
}

// ---- focus ----

void TimerManager::OnApplicationExecute(bool hasFocus) {
    if (hasFocus == _bFocus) return;  // focus and pause often report the same change twice
    _bFocus = hasFocus;
    if (hasFocus)
        StartRoutine(OnFocusInRoutine());
    else
        FocusOut();
    delegateOnApplication.Raise(hasFocus);
}

void TimerManager::FocusOut() {
    if (!LocalDataManager::Instance()->isReady()) return;
    SaveToLocal();
    StopTick();
}

Routine TimerManager::OnFocusInRoutine() {
    auto storeReady = [] { return LocalDataManager::Instance()->isReady(); };
    co_await WaitUntil(storeReady);
    Restore();
}

void TimerManager::Restore() {
    const std::shared_ptr<LocalDataManager>& store = LocalDataManager::Instance();
    io::DateTime saved;
    SerializableList<TimerItem> list;
    const bool haveTime = store->Open(saved);
    const bool haveList = store->Open(list);
    auto takeOffTimeAway = [&] {
        const io::DateTime now = UtcNowAsDateTime();
        // Not clamped: a clock set back gives a negative time away, which adds to the timers.
        const auto elapsed = static_cast<float>(static_cast<double>(TicksBetween(saved.ticks, now.ticks)) / 1e7);
        for (auto& [id, item] : _dicTimerItemUse) item->remainSeconds -= elapsed;
    };
    if (haveTime && haveList) {
        _dicTimerItemUse.clear();
        for (const TimerItem& t : list)
            if (!_dicTimerItemUse.count(t.id)) _dicTimerItemUse.emplace(t.id, std::make_shared<TimerItem>(t));
        if (StartTimer()) takeOffTimeAway();
    } else if (!isTicking() && StartTimer() && haveTime && _bReady) {
        // A record that cannot be read: the timers in memory go on from what they hold (the tick
        // stopped at focus loss). On a focus return the save time is the one they were saved with
        // then, so the time away still comes off; at start it would be an earlier run's.
        takeOffTimeAway();
    }
    _bReady = true;
}

}  // namespace mw
