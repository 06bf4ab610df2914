/*
 * Draws the newest open dialog on a canvas built when one is first shown, and afterwards only
 * switches the panel on and off. Showing a dialog, pressing the button and a changed count noticed
 * in LateUpdate all lead to Refresh, which copies the top dialog into the message and caption.
 */
#include "shell/util/EngineDialog.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Layers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/util/UiParts.h"

namespace mw {
namespace {

// Keeps the panel in step with dialogs pressed from outside it.
class DialogView : public Component {
public:
    EngineDialog* dialog = nullptr;
    Ref<GameObject> panel;
    Ref<ui::Text> message, caption;
    int shownCount = -1;

protected:
    void LateUpdate() override {
        if (dialog && dialog->OpenCount() != shownCount) dialog->Refresh();
    }
};

}  // namespace

EngineDialog::~EngineDialog() {
    if (GameObject* go = view_.get()) {
        // Cut the back pointer first, so that a LateUpdate still to come before the object is gone
        // does not reach a dead dialog.
        if (auto* v = go->GetComponent<DialogView>()) v->dialog = nullptr;
        Destroy(go);
    }
}

void EngineDialog::ShowOneButton(const std::string& message, const std::string& button, std::function<void()> onPress) {
    HeadlessDialog::ShowOneButton(message, button, std::move(onPress));
    Refresh();
}

void EngineDialog::Refresh() {
    if (!view_) {
        if (!IsShowing()) return;
        GameObject* root = GameObject::Create(kObjectName);
        root->SetLayer(render::LayerMask::kUI);
        root->AddComponent<ui::Canvas>()->SetSortingOrder(kSortingOrder);
        SceneManager::DontDestroyOnLoad(root);
        auto* view = root->AddComponent<DialogView>();
        view->dialog = this;
        GameObject* panel = uiparts::FullRect(root, "Dim");
        panel->AddComponent<ui::Image>()->SetColor({0, 0, 0, 0.5f});  // takes every tap under the dialog
        uiparts::Panel(panel, "Panel", {560, 360}, {0, 0}, {0.97f, 0.96f, 0.93f, 1});
        view->message = uiparts::Label(panel, "Message", "", 30, {500, 220}, {0, 50});
        view->message->SetWrap(true);
        ui::Button* b = uiparts::Button(panel, "Button", "", {240, 80}, {0, -110}, [this] {
            // Refresh after the press, so the panel shows the next open dialog or hides when none
            // is left.
            Press();
            Refresh();
        });
        view->caption = b->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<ui::Text>();
        view->panel = panel;
        view_ = root;
    }
    auto* view = view_->GetComponent<DialogView>();
    view->shownCount = OpenCount();
    const bool showing = view->shownCount > 0;
    // Only the dim and what lies on it is switched; the root stays active so that DialogView goes
    // on comparing the count.
    view->panel->SetActive(showing);
    // Leave before Top(), as an empty stack has no newest dialog.
    if (!showing) return;
    const Shown top = Top();
    view->message->SetText(top.message);
    view->caption->SetText(top.button);
}

}  // namespace mw
