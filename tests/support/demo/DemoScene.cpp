#include "tests/support/demo/DemoScene.h"

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"

using namespace platform;

namespace {

// Escape (or the gamepad's east button) leaves the demo.
class DemoQuitKey : public Component {
protected:
    void Update(float) override {
        if (input().GetKeyDown(Key::Escape)) engine().Quit();
    }
};

GameObject* sprite(Scene& scene, const std::filesystem::path& file, Vec3 position, Vec3 scale = Vec3::one()) {
    GameObject* object = scene.CreateObject(file.stem().string());
    Image* image = object->AddComponent<Image>();
    image->sprite = scene.engine().loadSprite(file.string());
    image->raycastTarget = false;
    image->SetNativeSize();
    object->transform().localPosition = position;
    object->transform().localScale = scale;
    return object;
}

Label* label(Scene& scene, GameObject* parent, const std::string& name, const std::string& text, float fontSize,
             Vec3 position, Vec2 size, Color color) {
    GameObject* object = scene.CreateObject(name, parent);
    Label* label = object->AddComponent<Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = color;
    label->raycastTarget = false;
    object->transform().localPosition = position;
    object->transform().size = size;
    return label;
}

void build(Scene& scene, const std::filesystem::path& dir) {
    scene.clearColor = {0.09f, 0.12f, 0.17f, 1};
    GameObject* panel = sprite(scene, dir / "panel.svg", {0, 10, 0});
    panel->AddComponent<DemoQuitKey>();

    label(scene, nullptr, "title", "Crateline", 72, {0, 220, 0}, {900, 100}, {1, 0.93f, 0.75f, 1});

    sprite(scene, dir / "mover.svg", {-330, 60, 0}, {1.4f, 1.4f, 1});
    sprite(scene, dir / "crate.svg", {-170, 60, 0});
    sprite(scene, dir / "crate.svg", {-50, 60, 0});
    GameObject* star = sprite(scene, dir / "star.svg", {120, 60, 0});
    TweenHandle pulse = star->TweenScale(1.25f, 0.6f);
    pulse->SetLoops(-1, LoopType::Yoyo);
    pulse->SetEase(Ease::InOutQuad);
    sprite(scene, dir / "mover.svg", {330, 60, 0}, {-1.4f, 1.4f, 1});  // mirrored: faces the other way

    label(scene, nullptr, "subtitle", "Push every crate onto a star \xc2\xb7 \xe6\x8e\xa8\xe7\xae\xb1\xe5\xad\x90", 32,
          {0, -60, 0}, {1000, 50}, {0.85f, 0.9f, 1, 1});

    GameObject* buttonObject = sprite(scene, dir / "button.svg", {0, -170, 0});
    buttonObject->setName("buttonPress");
    Image* face = buttonObject->GetComponent<Image>();
    face->raycastTarget = true;
    Button* button = buttonObject->AddComponent<Button>();
    Label* caption = label(scene, buttonObject, "caption", "Press me", 36, {0, 0, 0},
                           buttonObject->transform().size, {0.16f, 0.2f, 0.27f, 1});
    auto clicks = std::make_shared<int>(0);
    button->onClick.AddListener([face, caption, clicks] {
        static const std::array<Color, 4> faces = {
            Color{0.65f, 0.9f, 0.65f, 1}, Color{1, 0.85f, 0.55f, 1}, Color{0.7f, 0.8f, 1, 1}, Color{1, 1, 1, 1}};
        ++*clicks;
        caption->text = *clicks == 1 ? "Pressed once" : "Pressed " + std::to_string(*clicks) + " times";
        face->color = faces[static_cast<size_t>(*clicks - 1) % faces.size()];
    });

    label(scene, nullptr, "hint", "F11 fullscreen    Esc quits", 22, {0, -320, 0}, {800, 40}, {0.55f, 0.6f, 0.7f, 1});
}

}  // namespace

SceneRecipe DemoScene::recipe(const std::filesystem::path& demoDir) {
    return SceneRecipe([demoDir](Scene& scene) { build(scene, demoDir); });
}
