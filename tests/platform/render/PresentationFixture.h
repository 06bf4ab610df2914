#pragma once
// A fresh engine with the presentation installed, and small builders for interface and world objects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runner/Presentation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineHarness.h"
#include "support/TestPaths.h"

namespace mw::testpres {

inline std::string SourceDir() { return test::TestSourceDir(); }
// Where tests leave files to look at: the build folder.
inline std::string BinaryDir() { return test::TestBinaryDir(); }

class PresentationTest : public test::EngineTest {
protected:
    void SetUp() override {
        runner::PresentationOptions o;
        o.contentDir = SourceDir() + "/content";
        pres = &runner::InstallPresentation(harness.engine(), o);
    }

    GameObject* MakeCanvas(const std::string& name, int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(5);
        auto* c = go->AddComponent<ui::Canvas>();
        c->SetSortingOrder(order);
        return go;
    }
    // An image centred at (x, y) design pixels from the parent's centre.
    ui::Image* MakeImage(GameObject* parent, const std::string& name, float x, float y, float w, float h,
                         const render::Color& color) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetLayer(parent ? parent->layer() : 0);
        auto* img = go->AddComponent<ui::Image>();
        img->SetColor(color);
        auto* rt = ui::RectOf(go);
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return img;
    }
    ui::Button* MakeButton(GameObject* parent, const std::string& name, float x, float y, float w, float h) {
        ui::Image* img = MakeImage(parent, name, x, y, w, h, {0.9f, 0.9f, 0.9f, 1});
        return img->gameObject()->AddComponent<ui::Button>();
    }
    render::Camera* MakeCamera(const std::string& name, float depth, uint32_t mask) {
        GameObject* go = GameObject::Create(name);
        auto* cam = go->AddComponent<render::Camera>();
        cam->SetDepth(depth);
        cam->SetCullingMask(mask);
        return cam;
    }
    // Screen pixels (origin bottom left) of a design point given from the screen centre.
    static Vector2 Centre(float x = 0, float y = 0) {
        return {render::Screen::width() * 0.5f + x, render::Screen::height() * 0.5f + y};
    }
    void Tap(Vector2 screen) { harness.Tap(screen); }
    // The frame's pixel at a design point from the screen centre (y up).
    render::Color PixelAt(float x, float y) {
        const render::Image& f = pres->RenderNow();
        return f.PixelColor(static_cast<int>(f.Width() * 0.5f + x), static_cast<int>(f.Height() * 0.5f - y));
    }

    runner::Presentation* pres = nullptr;
};

inline bool Near(const render::Color& a, const render::Color& b, float tol = 0.02f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace mw::testpres
