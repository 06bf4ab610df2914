#pragma once
// The daily challenge: five levels a day, played one after another; the step is the next one to play
// (1-5, 6 when all are done). Rewards are due once step 3 and step 5 are done. Days are local calendar
// days of the injected clock; the server's copy is merged by SetData.
//
// DailyCheckInfo: the daily check-in as the server reported it, for the check-in popup.
#include <cstdint>
#include <vector>

#include "data/player/PlayerRecords.h"

namespace mw {

struct Table_dailylevelRow;

class ChallengeInfo {
public:
    static constexpr int32_t LAST_STEP = 5;
    static constexpr const char* DEFAULT_DATE = "19000101";

    int32_t step();
    void set_step(int32_t value);
    bool IsCompleteStep() { return step() > LAST_STEP; }
    // True while the stored challenge day is today or later (a clock set back keeps the day under way);
    // otherwise stores today and answers false: the caller then starts the day with RefreshData.
    bool IsPlayChallengeToday();
    // A new challenge day: step 1, no reward paid.
    void RefreshData();
    // The phone time of now: local wall time as if UTC, whole seconds rounded half to even.
    static int32_t GetClilentTime();
    // The server's copy: the same day raises the step to the server's; a later server day replaces step,
    // day and reward mark; an earlier one, or a client_time below 1, changes nothing.
    void SetData(int32_t step, int32_t reward, int32_t client_time);
    // The server's step (1 when below 2) and the day of client_time; the reward is the caller's.
    void SetDataForce(int32_t step, int32_t reward, int32_t client_time);
    // The reward of step n is due: n is below the step and the last reward paid is below n.
    bool IsReward(int32_t n);
    // Stores the last reward step paid: 0, 3 or 5 (another value keeps the highest of these it passes).
    void SetReward(int32_t n);
    int32_t rewardStep();
    // Pays at most one due reward of the day's row: step 3's first, then step 5's. True when one was paid.
    bool CheckReward(const Table_dailylevelRow& row);

private:
    bool TryReward(const Table_dailylevelRow& row, int32_t n);
    int32_t _nStep = -1;  // -1: not read yet
};

class DailyCheckInfo {
public:
    int32_t check = 0;  // days of the current cycle already checked
    std::vector<UserDailyResData> list;

    bool isDailyBonus() const { return _nDaily == 0; }
    void SetDaily(int32_t n) { _nDaily = n; }

private:
    int32_t _nDaily = 1;
};

}  // namespace mw
