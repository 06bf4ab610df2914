// The timers' restore from the record store: a save time and a list of timers as an earlier run (or a
// hand-edited data folder) left them, read back at start and after the app was away, then counted down.
//   input = i64 save ticks, u8 kind, then per timer: i32 id, f32 seconds left (little-endian)
#include <cstring>
#include <string>

#include "shell/records/LocalDataManager.h"
#include "shell/timer/TimerManager.h"
#include "support/EngineHarness.h"
#include "../shell/records/TempDataFolder.h"
#include "FuzzSupport.h"

namespace {

template <class T>
T Take(const uint8_t*& p, const uint8_t* end) {
    T v{};
    const size_t n = std::min<size_t>(sizeof v, static_cast<size_t>(end - p));
    std::memcpy(&v, p, n);
    p += n;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    io::DateTime saved;
    saved.ticks = Take<int64_t>(p, end);
    saved.kind = static_cast<io::DateTimeKind>(Take<uint8_t>(p, end) % 3);
    SerializableList<TimerItem> list;
    while (end - p >= 8 && list.size() < 64) {
        TimerItem item;
        item.id = Take<int32_t>(p, end);
        item.remainSeconds = Take<float>(p, end);
        list.Add(item);
    }

    test::EngineHarness harness;
    harness.SetDefaultDelta(0.25);
    test::TempDataFolder folder;
    LocalDataManager& store = *LocalDataManager::Instance();
    store.SetUID("F1");
    if (!store.Write(list) || !store.Write(saved)) return 0;
    TimerManager& timers = *TimerManager::Instance();
    harness.Step(5);
    harness.engine().SetApplicationFocus(false);
    harness.engine().SetApplicationFocus(true);
    harness.Step(5);
    for (const TimerItem& item : list) {
        const float left = timers.GetRemainSeconds(item.id);
        (void)TimerManager::GetRemainHHMMSS(left);
        timers.Modify(item.id, left);
    }
    harness.Step(2);
    return 0;
}
