// The builders of the main scene "Container" and of the restart scene "Reconnect".
//
// Container
//   MainCamera, UICamera            the world and interface cameras, each fitted by DynamicScreen
//   PellmoorDK                      the SDK object (routine host, data preparation, disk-full message)
//   ContainerBindingList            destroyed by the restart before the scene switch
//   AttributionReceiver             receives the install attribution's callbacks
//   TimerFocus, ...                 objects of the services that live in the scene
//   Canvas                          the interface, drawn by the UI camera
//     Scenes (Game, GameLoading, MiniGame, Lobby), InitScreen, Popups (MessageBox), LetterBox
//   InGameBackground                the in-level background, in the world behind the board
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "online/standin/StoragePermissionCheck.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/MainThreadQueue.h"
#include "shell/app/AppBuilderInfo.h"
#include "shell/app/Container.h"
#include "shell/app/DynamicScreen.h"
#include "shell/app/InitScreen.h"
#include "shell/app/PellmoorDK.h"
#include "shell/app/Reconnect.h"
#include "shell/services/StartupServices.h"
#include "shell/util/UiParts.h"
#include "shell/util/Utility.h"

namespace mw {

namespace {

render::Camera* MakeCamera(GameObject* parent, const std::string& name, float depth, uint32_t mask) {
    GameObject* go = GameObject::Create(name, parent);
    auto* camera = go->AddComponent<render::Camera>();
    camera->SetDepth(depth);
    camera->SetCullingMask(mask);
    go->AddComponent<DynamicScreen>();
    return camera;
}

GameObject* MakeTitle(GameObject* parent, const std::string& name, const std::string& sprite) {
    ui::Image* art = uiparts::Panel(parent, name, {560, 260}, {0, 300}, render::Color::White());
    art->SetSprite(sprite);
    uiparts::Label(art->gameObject(), "Name", std::string(AppBuilderInfo::appNameList[0]), 72, {560, 260});
    return art->gameObject();
}

InitScreen* MakeInitScreen(GameObject* canvas) {
    GameObject* go = uiparts::FullRect(canvas, "InitScreen");
    ui::Image* background = go->AddComponent<ui::Image>();
    background->SetColor({0.99f, 0.93f, 0.8f, 1});
    if (render::SpriteRef art = render::SpriteLibrary::Instance().Get("start_background"); art && art->picture) {
        background->SetSprite(art);
        background->SetColor(render::Color::White());
    }
    auto* screen = go->AddComponent<InitScreen>();
    screen->goKorea = MakeTitle(go, "TitleKorea", "title_ko");
    screen->goEnglish = MakeTitle(go, "TitleEnglish", "title_en");
    screen->goJapan = MakeTitle(go, "TitleJapan", "title_ja");
    screen->textLoading = uiparts::Label(go, "TextLoading", "", 32, {640, 80}, {0, -480});
    return screen;
}

GameObject* MakeLetterBox(GameObject* canvas) {
    GameObject* box = uiparts::FullRect(canvas, "LetterBox");
    for (const char* side : {"Top", "Bottom"}) {
        ui::Image* bar = uiparts::Panel(box, side, {0, 120}, {}, render::Color::Black());
        ui::RectTransform* rt = ui::RectOf(bar->gameObject());
        const float y = std::string(side) == "Top" ? 1.0f : 0.0f;
        rt->SetAnchors({0, y}, {1, y});
        rt->SetPivot({0.5f, y});
        rt->SetAnchoredPosition({0, 0});
        rt->SetSizeDelta({0, 120});
        bar->SetRaycastTarget(false);
    }
    return box;
}

// The in-level background stands in the world behind the board, which the main camera draws before
// the interface: an interface panel there would cover the board.
GameObject* MakeInGameBackground(GameObject* root) {
    constexpr const char* kSprite = "ingame_background";
    render::SpriteLibrary& sprites = render::SpriteLibrary::Instance();
    sprites.Define(kSprite, {0.4f, 0.6f, 0.5f, 1}, 4000, 4000);
    GameObject* go = GameObject::Create("InGameBackground", root);
    go->transform()->SetLocalPosition(0, 0, 10000);  // behind everything in the world
    go->AddComponent<render::SpriteRenderer>()->SetSprite(kSprite);
    return go;
}

void BuildContainer() {
    MainThreadQueue::Instance();  // made by the first build; it survives every later load

    GameObject* root = GameObject::Create(Container::kSceneName);
    auto* container = root->AddComponent<Container>();
    container->androidPermission = root->AddComponent<StoragePermissionCheck>();

    const int ui = render::LayerMask::kUI;
    render::Camera* mainCamera = MakeCamera(root, "MainCamera", 0, render::LayerMask::kEverything & ~(1u << ui));
    mainCamera->SetMain(true);
    render::Camera* uiCamera = MakeCamera(root, "UICamera", 1, 1u << ui);
    uiCamera->SetClearFlags(render::Camera::Clear::Nothing);
    container->mainCamera = mainCamera;
    container->uiCamera = uiCamera;

    GameObject::Create("PellmoorDK", root)->AddComponent<PellmoorDK>();
    container->goContainerBindingList = GameObject::Create("ContainerBindingList", root);
    GameObject::Create(container->attributionReceiverName, root);

    GameObject* canvasObject = GameObject::Create("Canvas", root);
    canvasObject->SetLayer(ui);
    auto* canvas = canvasObject->AddComponent<ui::Canvas>();
    canvas->SetRenderMode(ui::Canvas::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(uiCamera);

    container->goInGameBackground = MakeInGameBackground(root);
    GameObject* sceneRoots = uiparts::FullRect(canvasObject, "Scenes");
    container->initScreen = MakeInitScreen(canvasObject);
    GameObject* popups = uiparts::FullRect(canvasObject, "Popups");
    container->goLetterBox = MakeLetterBox(canvasObject);

    services::SceneParts parts{root, canvasObject, sceneRoots, popups};
    services::StartupServices::Get().ForEach([&](services::Service& s) { s.PlaceInScene(parts); });
    Utility::SetLayerObjAndChild(canvasObject, ui);
}

}  // namespace

void RegisterGameScenes() {
    SceneManager::Register(Container::kSceneName, [](Scene&) { BuildContainer(); });
    SceneManager::Register(Container::kRestartSceneName,
                           [](Scene&) { GameObject::Create(Container::kRestartSceneName)->AddComponent<Reconnect>(); });
}

}  // namespace mw
