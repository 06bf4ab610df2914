/*
 * Keeps the state of the daily challenge in three preferences: the day, the next step and the last
 * reward paid, with only the step cached in memory. A new day starts when IsPlayChallengeToday
 * answers false and the caller runs RefreshData, or when SetData receives a later server day.
 * CheckReward then compares the step with the reward mark and pays what is due, one reward a call.
 */
#include "data/player/ChallengeInfo.h"

#include <string>

#include "data/GameConfig.h"
#include "data/player/PlayerDates.h"
#include "data/player/PlayerServices.h"
#include "data/table/TableRows.h"
#include "shell/log/Debug.h"
#include "shell/prefs/PrefsManager.h"

namespace mw {
namespace {

int32_t StoredDateNumber() {
    return player_dates::DateNumber(PrefsManager::GetString(PrefsManager::DAILY_CHALLENGE_DATE,
                                                            ChallengeInfo::DEFAULT_DATE))
        .value_or(0);
}

}  // namespace

int32_t ChallengeInfo::step() {
    if (_nStep == -1) {
        _nStep = PrefsManager::GetInt(PrefsManager::DAILY_CHALLENGE_STEP, 1);
        if (_nStep < 1) _nStep = 1;  // a damaged value starts the day over
    }
    return _nStep;
}

void ChallengeInfo::set_step(int32_t value) {
    // Cache and preference are written together and the value is taken as given, so callers must
    // pass 1 or more.
    _nStep = value;
    PrefsManager::SetInt(PrefsManager::DAILY_CHALLENGE_STEP, value);
}

bool ChallengeInfo::IsPlayChallengeToday() {
    const std::string today = player_dates::LocalToday();
    const int32_t todayNumber = player_dates::DateNumber(today).value_or(0);
    if (StoredDateNumber() >= todayNumber) return true;
    // The day is stored before false is returned, so a second call on the same day answers true.
    // The caller has to act on the first false, or the old step carries into the new day.
    PrefsManager::SetString(PrefsManager::DAILY_CHALLENGE_DATE, today);
    return false;
}

void ChallengeInfo::RefreshData() {
    set_step(1);
    SetReward(0);
}

int32_t ChallengeInfo::GetClilentTime() { return player_dates::ClientTime(); }

void ChallengeInfo::SetData(int32_t step_, int32_t reward_, int32_t client_time_) {
    if (client_time_ < 1) return;
    const int32_t serverDay = player_dates::DateNumber(player_dates::DateOfSeconds(client_time_)).value_or(0);
    const int32_t storedDay = StoredDateNumber();
    if (serverDay == storedDay) {
        // The step only moves up within a day: local 2 and server 4 gives 4, local 4 and server 2
        // stays 4. The reward mark is not touched here.
        if (step() < step_) set_step(step_ < 2 ? 1 : step_);
        return;
    }
    if (serverDay > storedDay) {
        SetDataForce(step_, reward_, client_time_);
        // The day's reward mark goes with its day: yesterday's mark would withhold today's rewards.
        SetReward(reward_);
    }
}

void ChallengeInfo::SetDataForce(int32_t step_, int32_t, int32_t client_time_) {
    set_step(step_ < 2 ? 1 : step_);
    // Writes the day without comparing it, so a direct call can also move it back; SetData makes
    // the comparison first.
    PrefsManager::SetString(PrefsManager::DAILY_CHALLENGE_DATE, player_dates::DateOfSeconds(client_time_));
}

int32_t ChallengeInfo::rewardStep() { return PrefsManager::GetInt(PrefsManager::DAILY_CHALLENGE_REWARD_STEP, 0); }

// With step 4 and mark 0, reward 3 is due; once the mark is 3 it is not. Reward 5 needs step 6,
// that is, the fifth level done.
bool ChallengeInfo::IsReward(int32_t n) { return n < step() && rewardStep() < n; }

void ChallengeInfo::SetReward(int32_t n) {
    // Only 0, 3 and 5 mean something; another value keeps the highest reward step it has passed, so a
    // reward counted as paid is never paid again.
    const int32_t mark = n >= GameConfig::CHALLENGE_REWARD2   ? GameConfig::CHALLENGE_REWARD2
                         : n >= GameConfig::CHALLENGE_REWARD1 ? GameConfig::CHALLENGE_REWARD1
                                                              : 0;
    if (mark != n) Debug::LogError("ChallengeInfo.SetReward: " + std::to_string(n) + " is no reward step; kept as " +
                                   std::to_string(mark));
    PrefsManager::SetInt(PrefsManager::DAILY_CHALLENGE_REWARD_STEP, mark);
}

bool ChallengeInfo::TryReward(const Table_dailylevelRow& row, int32_t n) {
    if (!IsReward(n)) return false;
    // Marked before the popup opens, so a CheckReward made from inside it finds this reward
    // already paid.
    SetReward(n);
    if (const auto& show = PlayerServices::Get().showChallengeReward) {
        show(row, n);
    } else {
        Debug::LogError("ChallengeInfo.CheckReward: no popup to pay the reward of step " + std::to_string(n));
    }
    return true;
}

bool ChallengeInfo::CheckReward(const Table_dailylevelRow& row) {
    // The lower reward must go first: paying step 5 sets the mark to 5, and step 3 would then no
    // longer count as due. At step 6 with mark 0, two calls pay 3 and then 5, and a third returns
    // false.
    if (TryReward(row, GameConfig::CHALLENGE_REWARD1)) return true;
    return TryReward(row, GameConfig::CHALLENGE_REWARD2);
}

}  // namespace mw
