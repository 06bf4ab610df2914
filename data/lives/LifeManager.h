#pragma once
// Lives: a level costs one, they refill one at a time up to a maximum, and a reward can grant a stretch
// of infinite lives. Both clocks are timers of TimerManager, so they go on while the app is away and
// across restarts; the count is stored under "life_count". Nothing fires when a life falls due: the top
// goods bar asks every frame and has the due lives granted (SetLifeAndRefreshSeconds).
//
// Main thread only.
#include <cstdint>
#include <string>

#include "shell/SingletonForSceneObject.h"

namespace mw {

class LifeManager : public SingletonForSceneObject<LifeManager> {
public:
    static constexpr int32_t TIMER_ID = 1999999997;      // the refill
    static constexpr int32_t TIMER_INFINITE_HEART = 100;  // infinite lives
    static constexpr double kGoalNotSet = -1;

    // Sets the maximum and the refill period, then loads the count once the timers are ready.
    void StartTimer(int32_t nMaxLife, float nChargeSeconds);

    int32_t currentLife() const { return _nCurrentLife; }
    bool isReady() const { return _bReady; }
    int32_t maxLife() const { return _nMaxLife; }
    float chargeTotalSeconds() const { return _nChargeTotalSeconds; }

    // n lives more (no cap). A refill that has fallen due is granted first, so its progress is kept.
    void Increase(int32_t n);
    // n lives fewer, never below 0.
    void Decrease(int32_t n);
    bool IsFreeChargeMax() const { return _nCurrentLife >= _nMaxLife; }
    // Grants the lives the refill timer says are due; the time spent on the next one is kept.
    void SetLifeAndRefreshSeconds();
    // Seconds left on the refill timer: negative when overdue, 0 when it does not run.
    float GetNextChargeSeconds() const;
    // The refill timer to the period plus over seconds.
    void RefreshChargeSeconds(float over);
    // "mm:ss" of the refill timer, the seconds rounded up.
    std::string GetParseMinSecString() const;

    // Seconds left on the infinite-lives timer.
    float GetRemainTime() const;
    bool isInfinite() const { return GetRemainTime() > 0; }
    // "mm:ss" of the infinite lives left; minutes are not folded into hours (two hours: "120:00").
    std::string GetRemainInfiniteMinSecString() const;
    // A level may start: infinite lives run or a life is left.
    bool IsAvailable() const { return isInfinite() || _nCurrentLife > 0; }
    // Starts or extends infinite lives by the seconds.
    void AddInfiniteTime(float seconds);
    // The goal from a running infinite-lives timer when none is known yet.
    void SetGoalTime();
    // The server's goal (whole seconds since 1970-01-01 UTC); only the first known goal counts.
    void SetGoalTime(int64_t goal);
    // The goal when above 0, else 0 (what the server packets send as life_time).
    double infiniteGoalSeconds() const { return _nInfiniteGoalSeconds > 0 ? _nInfiniteGoalSeconds : 0; }
    // The goal as kept: kGoalNotSet until one is known.
    double rawInfiniteGoalSeconds() const { return _nInfiniteGoalSeconds; }

    // "{0:D2}:{1:D2}" of whole minutes and seconds of x rounded up; 0 or less reads "00:00".
    static std::string MinSecText(double seconds);

private:
    Routine StartTimerRoutine();
    void AddLives(int32_t n);
    void StoreLife();
    static double SecondsSinceEpochNow();

    float _nChargeTotalSeconds = 0;
    int32_t _nMaxLife = 0;
    int32_t _nCurrentLife = 0;
    bool _bReady = false;
    double _nInfiniteGoalSeconds = kGoalNotSet;
};

}  // namespace mw
