// mirthwell_traced: the game with every service call recorded, for the integration tests. The calls show
// one per line on the label "ServiceCalls", an object kept across scene loads (outside any canvas: not
// drawn), so each scene dump holds what the services were asked up to that frame, restarts included.
#include <memory>
#include <string>

#include "app/GameMain.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"
#include "support/services/TracedServices.h"

namespace {

// Adds the calls made since the last frame to the label.
class CallLabel : public mw::Component {
public:
    std::shared_ptr<mw::test::CallTrace> trace;

protected:
    void LateUpdate() override {
        std::vector<std::string> added = trace->CallsFrom(shown_);
        if (added.empty()) return;
        shown_ += added.size();
        for (const std::string& c : added) text_ += c + "\n";
        if (auto* label = GetComponent<mw::ui::Text>()) label->SetText(text_);
    }

private:
    std::size_t shown_ = 0;
    std::string text_;
};

}  // namespace

int main(int argc, char** argv) {
    auto trace = std::make_shared<mw::test::CallTrace>();
    return mw::RunGame(argc, argv, [trace](mw::services::StartupServices services) {
        mw::GameObject* go = mw::GameObject::Create("ServiceCalls");
        go->AddComponent<mw::ui::Text>()->SetRaycastTarget(false);
        go->AddComponent<CallLabel>()->trace = trace;
        mw::DontDestroyOnLoad(go);
        return mw::test::Traced(std::move(services), trace);
    });
}
