#pragma once
// The message boxes the application's start-up and its back key show, through the registry and
// the common message box. Each returns the box (null when it has no template).
#include <cstdint>
#include <functional>

namespace mw {

class PopupCommon;

struct StartupMessages {
    static constexpr int32_t STRING_QUIT = 9;
    static constexpr int32_t STRING_SOCIAL_LOGIN_FAILED = 11;
    static constexpr int32_t STRING_FORCED_UPDATE = 12;
    static constexpr int32_t STRING_OFFERED_UPDATE = 13;

    // The quit question: small, Cancel and OK. OK runs `quit` (the application quits when empty);
    // Cancel and closing only close the box.
    static PopupCommon* ShowQuitQuestion(std::function<void()> quit = {});
    // The social login failed: one OK; OK and closing both retry.
    static PopupCommon* ShowSocialLoginFailure(std::function<void()> retry);
    // A forced update: one OK; OK and closing both go to the store. There is no way on.
    static PopupCommon* ShowForcedUpdate(std::function<void()> marketUpdate);
    // An offered update: Cancel and closing go on, OK goes to the store.
    static PopupCommon* ShowOfferedUpdate(std::function<void()> later, std::function<void()> marketUpdate);
};

}  // namespace mw
