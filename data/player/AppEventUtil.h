#pragma once
// The clocks and stored counters the analytics events and the game-server packets read.
#include <cstdint>

namespace mw {

class AppEventUtil {
public:
    // Failures of the current story level ("lv_fail_cnt"); the failure panel offers the skip above 4.
    static int32_t GetLevelFailCount();
    static void AddLevelFailCount();
    static void ResetLevelFailCount();
};

}  // namespace mw
