#include "app/scene/ScreenWidgets.h"

#include "app/scene/PanelFit.h"
#include "platform/engine/Scene.h"
#include "player/TextSpacing.h"

using namespace platform;

GameObject* AddPanel(GameObject& parent, const std::string& name, bool shown) {
    GameObject* panel = parent.CreateChild(name);
    panel->transform().size = {kCanvasWidth, kCanvasHeight};
    // A screen on the scene's root meets the canvas itself; a nested one turns with it.
    if (!parent.parent()) AddCanvasFit(*panel);
    panel->SetActive(shown);
    return panel;
}

Image* AddPicture(GameObject& parent, const std::string& name, SpriteId sprite, Vec3 position, bool raycast) {
    GameObject* object = parent.CreateChild(name);
    object->transform().localPosition = position;
    Image* image = object->AddComponent<Image>();
    image->sprite = sprite;
    image->raycastTarget = raycast;
    image->SetNativeSize();
    return image;
}

Image* AddVeil(GameObject& parent, const SpriteLoader& /*sprite*/) {
    // A plain fill: it covers any canvas at no cost to stretch.
    Image* veil = AddPicture(parent, "veil", -1, {0, 0, 0}, true);
    veil->transform().size = {kCanvasWidth, kCanvasHeight};
    veil->color = screenstyle::VEIL;
    return veil;
}

Image* AddBackdrop(GameObject& panel, const SpriteLoader& sprite) {
    Image* backdrop = AddPicture(panel, "background", sprite("backgrounds/menu.svg"), {0, 0, 0});
    SetUprightLook(*backdrop, sprite("portrait/scenery_0.svg"));
    return backdrop;
}

Label* AddLabel(GameObject& parent, const std::string& name, const std::string& text, float fontSize, Vec3 position,
                Vec2 size, Color color, TextAnchor alignment) {
    GameObject* object = parent.CreateChild(name);
    object->transform().localPosition = position;
    object->transform().size = size;
    Label* label = object->AddComponent<Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->raycastTarget = false;
    return label;
}

Label* AddTitle(GameObject& parent, const std::string& name, const std::string& text, float fontSize, Vec3 position,
                Vec2 size, float letterSpacing, Color color) {
    Label* title = AddLabel(parent, name, text, fontSize, position, size, color);
    title->gameObject().AddComponent<TextSpacing>()->SetTextSpacing(letterSpacing);
    return title;
}

Label* AddBandTitle(GameObject& parent, const std::string& name, const std::string& text, Vec3 position, Vec2 size,
                    float letterSpacing) {
    Color shadow = screenstyle::INK;
    shadow.a = 0.9f;
    AddTitle(parent, name + "Shadow", text, screenstyle::TITLE_SIZE, position + screenstyle::TITLE_SHADOW_OFFSET, size, letterSpacing, shadow);
    return AddTitle(parent, name, text, screenstyle::TITLE_SIZE, position, size, letterSpacing, screenstyle::CREAM);
}

Button* AddIconButton(GameObject& parent, const std::string& name, SpriteId icon, Vec3 position,
                      const std::string& caption) {
    Image* face = AddPicture(parent, name, icon, position, true);
    Button* button = face->gameObject().AddComponent<Button>();
    button->targetGraphic = face;
    if (!caption.empty()) {
        const Vec2 size = face->transform().size;
        AddLabel(face->gameObject(), "caption", caption, screenstyle::CAPTION_SIZE, {0, -size.y / 2 - 24, 0},
                 {size.x + 120, 40}, screenstyle::INK);
    }
    return button;
}
