#pragma once
// A fresh engine with the presentation installed (tweens, animators, drawing), the interface
// canvas, recorded sound effects, and small test popups registered as templates.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimData.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Templates.h"
#include "platform/io/Preferences.h"
#include "platform/render/Layers.h"
#include "platform/runner/Presentation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/sound/E_SFX.h"
#include "support/EngineHarness.h"
#include "ui/UiServices.h"
#include "ui/popup/AnimatorPopup.h"
#include "ui/popup/PopupManager.h"
#include "ui/template/FrameworkTemplates.h"
#include "support/TestPaths.h"

namespace mw::test {

inline std::string SourceDir() { return TestSourceDir(); }
inline std::string BinaryDir() { return TestBinaryDir(); }

// The silent back end's timing, plus the name of every clip started.
class RecordingAudio final : public audio::AudioBackend {
public:
    const char* Name() const override { return "recording"; }
    std::vector<std::string> started;

protected:
    void OnStart(VoiceState& v, float) override { started.push_back(v.clip->name); }
};

// A preference store of its own in the temp folder, installed as the platform store.
class TempPreferences {
public:
    TempPreferences()
        : path_((std::filesystem::temp_directory_path() /
                 ("mw-ui-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(next_++) + ".bin"))
                    .string()) {
        std::filesystem::remove(path_);
        prefs_ = std::make_unique<io::Preferences>(path_);
        installed_ = PrefsManager::InstallStore(prefs_.get());
    }
    ~TempPreferences() {
        installed_.Restore();
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    io::Preferences& prefs() { return *prefs_; }

private:
    static inline int next_ = 0;
    std::string path_;
    std::unique_ptr<io::Preferences> prefs_;
    Scoped<io::Preferences*> installed_;
};

// A plain popup that records its hooks; refuses the back key when told to at creation.
class TestPopup : public AbstractPopup {
public:
    static inline bool refuseBackKeyOnAwake = false;
    int awakeCount = 0;
    int backKeyCount = 0;
    void PellmoorAwake() override {
        AbstractPopup::PellmoorAwake();
        ++awakeCount;
        if (refuseBackKeyOnAwake) _bApplyAndroidBackButton = false;
    }
    void AndroidBackButton() override {
        ++backKeyCount;
        AbstractPopup::AndroidBackButton();
    }
};

// A popup destroyed after each use.
class OneShotPopup : public AbstractPopup {
public:
    void PellmoorAwake() override {
        AbstractPopup::PellmoorAwake();
        SetDestroyAfterUse(true);
    }
};

class TestAnimatorPopup : public AnimatorPopup {};

// Opening and closing state lengths of the animated test popup.
inline constexpr float kOpenSeconds = 0.3f;
inline constexpr float kCloseSeconds = 0.2f;

inline std::shared_ptr<const anim::AnimatorController> PopupStates() {
    return MakePopupAnimatorController("TestAnimated/", kOpenSeconds, kCloseSeconds);
}

// A template root (switched off) on the UI layer with a full-screen rectangle and, when asked, a
// dim image as its first child.
template <class P>
inline P* BuildPopupRoot(GameObject* parent, const std::string& name, bool withDim, float x = 0, float y = 0) {
    GameObject* root = GameObject::Create(name, parent);
    root->SetActive(false);
    root->SetLayer(render::LayerMask::kUI);
    ui::RectTransform* rect = ui::RectOf(root);
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    root->transform()->SetLocalPosition(x, y, 5);  // z is dropped when placed
    P* popup = root->AddComponent<P>();
    if (withDim) {
        GameObject* dimGo = GameObject::Create("Dim", root);
        dimGo->SetLayer(render::LayerMask::kUI);
        ui::RectTransform* dr = ui::RectOf(dimGo);
        dr->SetAnchors({0, 0}, {1, 1});
        dr->SetSizeDelta({0, 0});
        popup->imageBlockBg = dimGo->AddComponent<ui::Image>();
    }
    return popup;
}

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        runner::PresentationOptions o;
        o.contentDir = SourceDir() + "/content";
        pres = &runner::InstallPresentation(harness.engine(), o);
        auto owned = std::make_unique<RecordingAudio>();
        audio = owned.get();
        audio::SetBackend(std::move(owned));
        TestPopup::refuseBackKeyOnAwake = false;
    }
    void TearDown() override { TestPopup::refuseBackKeyOnAwake = false; }

    // The interface canvas the registry places itself under.
    GameObject* MakeUiCanvas(const std::string& name = "CanvasUI") {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(render::LayerMask::kUI);
        go->AddComponent<ui::Canvas>();
        return go;
    }

    // Points a value's template slot at a factory building a popup of class P.
    template <class P>
    void UseTemplate(E_Resource value, bool withDim = false, float x = 0, float y = 0, bool animated = false) {
        std::string id = "Test" + std::string(E_ResourceName(value));
        ResourceManager::Instance()->arrResouce[static_cast<std::size_t>(value)] = id;
        Templates::Register(id, [id, withDim, x, y, animated](GameObject* parent) {
            P* p = BuildPopupRoot<P>(parent, id, withDim, x, y);
            if constexpr (std::is_base_of_v<AnimatorPopup, P>) {
                if (animated) {
                    auto* animator = p->gameObject()->template AddComponent<anim::Animator>();
                    animator->SetController(PopupStates());
                    p->animatorRoot = animator;
                }
            }
            return p->gameObject();
        });
    }

    // How often an effect's clip was started.
    int CountSound(E_SFX id) const {
        int n = 0;
        for (const std::string& s : audio->started) n += s == ClipName(id);
        return n;
    }
    int SoundsStarted() const { return static_cast<int>(audio->started.size()); }

    TempPreferences preferences;
    runner::Presentation* pres = nullptr;
    RecordingAudio* audio = nullptr;
};

}  // namespace mw::test
