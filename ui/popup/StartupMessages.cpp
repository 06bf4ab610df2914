/*
 * Opens the common message box through the popup registry, then hands it a localized text and the
 * callbacks for its buttons. When no box comes back, the null goes straight to the caller and the
 * callbacks are dropped without being run.
 */
#include "ui/popup/StartupMessages.h"

#include "platform/engine/Engine.h"
#include "ui/localization/TextSource.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupManager.h"

namespace mw {

namespace {
PopupCommon* OpenBox() { return PopupManager::Instance()->Show<PopupCommon>(E_Resource::PopupCommon); }
// An id with no string gives an empty text, so the box still opens, only without its message.
std::string Text(int32_t id) { return LocalString(id).value_or(""); }
}  // namespace

PopupCommon* StartupMessages::ShowQuitQuestion(std::function<void()> quit) {
    PopupCommon* box = OpenBox();
    if (!box) return nullptr;
    // Filled in before the move below, so SetType receives a callable function even when the
    // caller gave none.
    if (!quit) quit = [] { Application::Quit(); };
    box->SetType(Text(STRING_QUIT), nullptr, std::move(quit), nullptr);
    return box;
}

PopupCommon* StartupMessages::ShowSocialLoginFailure(std::function<void()> retry) {
    PopupCommon* box = OpenBox();
    if (box) box->SetType(Text(STRING_SOCIAL_LOGIN_FAILED), std::move(retry));
    return box;
}

PopupCommon* StartupMessages::ShowForcedUpdate(std::function<void()> marketUpdate) {
    PopupCommon* box = OpenBox();
    if (box) box->SetType(Text(STRING_FORCED_UPDATE), std::move(marketUpdate));
    return box;
}

PopupCommon* StartupMessages::ShowOfferedUpdate(std::function<void()> later, std::function<void()> marketUpdate) {
    PopupCommon* box = OpenBox();
    // `later` is passed twice, so both uses copy it; moving it into one argument could leave the
    // other empty.
    if (box) box->SetType(Text(STRING_OFFERED_UPDATE), later, std::move(marketUpdate), later);
    return box;
}

}  // namespace mw
