#pragma once
// The pieces every code-built popup template is made of: the palette of the popup frames and the
// helpers that make, place and fill an interface object.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Color.h"
#include "platform/render/Layers.h"
#include "platform/ui/Image.h"
#include "platform/render/Text.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/localization/LocalizationText.h"

namespace mw::templateparts {

inline const render::Color kPanel{1.0f, 0.97f, 0.90f, 1};
inline const render::Color kPanelEdge{0.55f, 0.36f, 0.22f, 1};
inline const render::Color kGreen{0.45f, 0.72f, 0.32f, 1};
inline const render::Color kOrange{0.96f, 0.55f, 0.18f, 1};
inline const render::Color kGrey{0.62f, 0.62f, 0.66f, 1};
inline const render::Color kClose{0.85f, 0.30f, 0.27f, 1};
inline const render::Color kInk{0.24f, 0.16f, 0.10f, 1};

// An empty interface object.
inline GameObject* Node(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(render::LayerMask::kUI);
    return go;
}

// Fills its parent.
inline ui::RectTransform* Stretch(GameObject* go) {
    ui::RectTransform* r = ui::RectOf(go);
    r->SetAnchors({0, 0}, {1, 1});
    r->SetSizeDelta({0, 0});
    r->SetAnchoredPosition({0, 0});
    return r;
}

// Sized w x h with its centre at (x, y) of its parent's centre.
inline GameObject* Place(GameObject* go, float x, float y, float w, float h) {
    ui::RectTransform* r = ui::RectOf(go);
    r->SetSizeDelta({w, h});
    r->SetAnchoredPosition({x, y});
    return go;
}

inline ui::Image* Panel(GameObject* go, const render::Color& color) {
    auto* img = go->AddComponent<ui::Image>();
    img->SetColor(color);
    return img;
}

// A label over the whole parent: bound to a string id (re-read at every language change), or written by
// code when the id is 0.
inline LocalizationText* Label(GameObject* parent, const std::string& name, int32_t stringId, int size,
                               const render::Color& color, ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
    GameObject* go = Node(name, parent);
    Stretch(go);
    auto* text = go->AddComponent<LocalizationText>();
    text->stringTableID = stringId;
    text->SetFont(render::kFontKorean);
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetAlignment(align);
    text->SetRaycastTarget(false);
    return text;
}

}  // namespace mw::templateparts
