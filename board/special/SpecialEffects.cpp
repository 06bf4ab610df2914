#include "board/special/SpecialEffects.h"

namespace mw {

namespace {

// Without an effects layer nothing is shown, and every flying copy lands at once, so that the colour
// combinations still go on.
class QuietSpecial final : public IBoardSpecialEffects {
public:
    void ShowSpecialLine(const Vector3&, Block::E_Special, int32_t) override {}
    void ShowSpecialRange(const Vector3&) override {}
    int32_t ShowSpecialColor(const Vector3&, int32_t) override { return 0; }
    void EndColor(int32_t) override {}
    void ShowBlockSpecialColor(int32_t, E_MapData, Block*, const Vector3&, float) override {}
    void ShowBlockSpecialColorCombine(int32_t, Block::E_Special kind, const Vector2&, const Vector3&,
                                      DelegateCompleteMove onLanded, Block* target, float) override {
        // The callback runs inside the call, so the landing is counted before the sender goes on
        // to its next pause.
        if (onLanded) onLanded(target, kind);
    }
    void ShowSpecialMix(int32_t, E_MapData, Block::E_Special, const Vector3&, const Vector3&) override {}
    void ShowSpecialRangexLine(const Vector3&, bool) override {}
    void ShowSpecialRangexRange(const Vector3&) override {}
    void ShowBlockSpecialColorXColor(const Vector3&) override {}
    void ShowCollect(const Vector3&) override {}
    void ShakeScreen() override {}
    void StopShake() override {}
};

class QuietFailure final : public IBoardOutcome {
public:
    void FailedState() override {}
    void StopSoundFailed() override {}
    void OnFailedLevel() override {}
};

}  // namespace

IBoardSpecialEffects* QuietSpecialEffects() {
    // Built on the first call and kept until the program ends; callers share the one object and
    // must not delete it.
    static QuietSpecial quiet;
    return &quiet;
}

IBoardOutcome* QuietOutcome() {
    static QuietFailure quiet;
    return &quiet;
}

}  // namespace mw
