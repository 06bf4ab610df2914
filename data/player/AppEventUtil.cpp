#include "data/player/AppEventUtil.h"

#include "shell/prefs/PrefsManager.h"

namespace mw {

int32_t AppEventUtil::GetLevelFailCount() { return PrefsManager::GetInt(PrefsManager::LEVEL_FAIL_COUNT, 0); }

void AppEventUtil::AddLevelFailCount() { PrefsManager::SetInt(PrefsManager::LEVEL_FAIL_COUNT, GetLevelFailCount() + 1); }

void AppEventUtil::ResetLevelFailCount() { PrefsManager::SetInt(PrefsManager::LEVEL_FAIL_COUNT, 0); }

}  // namespace mw
