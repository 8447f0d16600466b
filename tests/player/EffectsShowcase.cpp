// Renders a spaced title over the same text without spacing, and a joystick with its knob
// pushed up and to the right, through the SDL backend into a PNG:
//
//     SDL_VIDEODRIVER=offscreen crateline_effects_showcase out.png

#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/AssetPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "platform/sdl/SdlBackend.h"
#include "player/JoystickPanel.h"
#include "player/TextSpacing.h"

using namespace platform;

namespace {

// Builds one scene on the SDL backend, drives its joystick by calling the panel's pointer handlers
// directly, and saves the last frame as a PNG. The scene step creates the labels and the joystick,
// and one frame runs before the press so that the panel has started. The drag's report is caught
// during the next frame and becomes the text of one more label. After three further frames the ink
// of three labels is printed from their meshes and the picture is written. Exit code 2 means wrong
// arguments, 1 that the backend did not open or the PNG was not written.
constexpr Color kInk{0.17f, 0.16f, 0.30f, 1};

// Places the label at x 0 of its parent, with y as the offset from the parent's origin. The box is
// 1.4 times the font size high, so size 72 gets 100.8 units.
Label* addLabel(GameObject* parent, const char* name, const std::string& text, float y, float size) {
    GameObject* object = parent->CreateChild(name);
    object->transform().localPosition = {0, y, 0};
    object->transform().size = {1200, size * 1.4f};
    auto* label = object->AddComponent<Label>();
    label->text = text;
    label->fontSize = size;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = kInk;
    return label;
}

// Prints the horizontal extent of each line's ink, to check the centring.
void printInk(const Label& label, const char* name) {
    const LabelMesh& mesh = label.mesh();
    // The limits start crossed, so minX <= maxX holds only once a visible quad has been seen. A
    // line without ink therefore prints nothing but still counts in the line number.
    float minX = 1e9f, maxX = -1e9f;
    int line = 0;
    auto flush = [&] {
        if (minX <= maxX) std::printf("%s line %d: ink x %.1f .. %.1f, middle %.1f\n", name, line, minX, maxX, (minX + maxX) / 2);
        minX = 1e9f;
        maxX = -1e9f;
    };
    for (int q = 0; q < mesh.quadCount(); ++q) {
        // A line break takes up a quad index of its own, so it ends the current line here and its
        // vertices are not measured.
        if (mesh.characters[static_cast<size_t>(q)] == U'\n') {
            flush();
            ++line;
            continue;
        }
        if (!mesh.visible[static_cast<size_t>(q)]) continue;
        for (int k = 0; k < 4; ++k) {
            // Each quad owns four consecutive vertices: quad 2 uses 8 to 11.
            const float x = mesh.vertices[static_cast<size_t>(q * 4 + k)].x;
            minX = x < minX ? x : minX;
            maxX = x > maxX ? x : maxX;
        }
    }
    // The last line has no line break after it, so it is flushed here.
    flush();
}

std::string art(const char* file) { return std::string(assets::kArtDirectory) + "/" + file; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    // The final 0 keeps a value the caller has already set. Both variables must be in place before
    // the backend opens, because SDL reads them when it starts its subsystems.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    std::unique_ptr<SdlBackend> backend = SdlBackend::open(SdlBackendOptions{}, error);
    if (!backend) {
        std::fprintf(stderr, "no SDL window: %s\n", error.c_str());
        return 1;
    }
    Engine engine(*backend);
    // Filled in by the scene step through its reference capture, so it is null until LoadScene has
    // run.
    JoystickPanel* joystick = nullptr;
    engine.registerScene("Showcase", SceneBuildStep([&](Scene& scene) {
        GameObject* screen = scene.CreateObject("Showcase");
        screen->transform().size = {1280, 720};
        screen->AddComponent<Image>()->sprite = engine.loadSprite(art("backgrounds/menu.svg"));

        Label* spaced = addLabel(screen, "titleSpaced", "CRATELINE", 220, 72);
        spaced->gameObject().AddComponent<TextSpacing>()->SetTextSpacing(8);
        addLabel(screen, "captionSpaced", "spacing 8, centred", 160, 24);
        addLabel(screen, "titlePlain", "CRATELINE", 80, 72);
        addLabel(screen, "captionPlain", "no spacing", 20, 24);
        // The line break gives printInk two lines of different width, which shows whether each is
        // centred by itself.
        Label* lines = addLabel(screen, "twoLines", "LEVEL 12\nBEST 48", -60, 32);
        lines->gameObject().AddComponent<TextSpacing>()->SetTextSpacing(6);

        // The area spans x -640 to 0 and y -360 to 0, the lower left quarter of the 1280 by 720
        // screen.
        joystick = JoystickPanel::Build(screen, {-320, -180}, {640, 360},
                                        engine.loadSprite(art("ui/joystick_base.svg")),
                                        engine.loadSprite(art("ui/joystick_knob.svg")));
        // Relative to the area's centre: (-320 - 100, -180 - 40) is (-420, -220), the point
        // pressed below.
        joystick->imgBk->transform().localPosition = {-100, -40, 0};
    }));
    engine.LoadScene("Showcase");
    engine.runFrame();  // Start hides the movable base

    // A press on the area and a drag up and to the right, beyond the radius.
    const CanvasFit fit = engine.canvasFit();
    PointerEventData press;
    press.position = fit.toWindow({-420, -220});
    joystick->OnPointerDown(press);
    PointerEventData drag = press;
    // 90 units each way is a drag of about 127 units.
    drag.position = fit.toWindow({-420 + 90, -220 + 90});
    joystick->OnDrag(drag);

    Vec2 report;
    // Added after the drag, so the value comes from the report raised during the next frame.
    joystick->OnValueChanged.AddListener([&](Vec2 v) { report = v; });
    engine.runFrame();
    char caption[96];
    std::snprintf(caption, sizeof caption, "joystick report (%.2f, %.2f)  angle %.0f", report.x, report.y,
                  joystick->angle);
    Label* info = addLabel(engine.scene().Find("Showcase"), "joystickInfo", caption, -300, 24);
    // addLabel centres horizontally, so the caption is moved to the right half afterwards, clear
    // of the joystick.
    info->gameObject().transform().localPosition = {300, -190, 0};
    for (int i = 0; i < 3; ++i) engine.runFrame();
    for (const char* name : {"titleSpaced", "titlePlain", "twoLines"})
        printInk(*engine.scene().Find(name)->GetComponent<Label>(), name);

    if (!backend->saveScreenshot(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
