// One frame (update and render) of 400 sprites and 30 labels at 1280 x 720 on the SDL
// backend, every item moving so that the whole list is drawn each frame.
// Run under an X server for the OpenGL renderer: see bench/platform/README.md.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "platform/sdl/SdlBackend.h"

using namespace platform;

namespace {

constexpr int kSprites = 400;
constexpr int kLabels = 30;

// Sways every child a little each frame, as a busy game screen would.
class Sway : public Component {
public:
    // Entry i of `home` is the rest position of objects[i], so both vectors must grow together.
    // Update indexes `home` up to the size of `objects`, and a shorter `home` would be read past
    // its end. The pointers are borrowed, not owned.
    std::vector<GameObject*> objects;
    std::vector<Vec3> home;

protected:
    void Update(float dt) override {
        time_ += dt;
        for (size_t i = 0; i < objects.size(); ++i) {
            // The 0.37 radians between neighbours put them at different points of the swing. With
            // a step of 1/60 s the phase advances by 0.05, so one full swing takes about 126
            // frames.
            float phase = time_ * 3.0f + static_cast<float>(i) * 0.37f;
            // The offset is added to the rest position, not to the current one, so rounding errors
            // do not build up and the items never drift away.
            objects[i]->transform().localPosition = home[i] + Vec3{std::sin(phase) * 6.0f, std::cos(phase) * 4.0f, 0};
        }
    }

private:
    float time_ = 0;
};

// `opacity` reaches the sprites alone; the labels stay fully opaque in each variant.
void buildScene(Scene& scene, float opacity) {
    static const char* const files[] = {"crate.svg", "star.svg", "mover.svg"};
    scene.clearColor = {0.1f, 0.12f, 0.16f, 1};
    GameObject* root = scene.CreateObject("bench");
    Sway* sway = root->AddComponent<Sway>();
    for (int i = 0; i < kSprites; ++i) {
        GameObject* object = root->CreateChild("sprite" + std::to_string(i));
        Image* image = object->AddComponent<Image>();
        image->sprite = scene.engine().loadSprite(std::string(CRATELINE_DEMO_ASSETS) + "/" + files[i % 3]);
        image->color.a = opacity;
        object->transform().size = {48, 48};
        // A grid of 25 columns and 16 rows: sprite 399 gets column 24 and row 15, which puts it at
        // x = 600, y = -330, opposite sprite 0 at -600, 330.
        int column = i % 25, row = i / 25;
        Vec3 position{-600.0f + column * 50.0f, 330.0f - row * 44.0f, 0};
        if (i % 7 == 0) object->transform().localScale = {-1, 1, 1};  // some mirrored
        object->transform().localPosition = position;
        sway->objects.push_back(object);
        sway->home.push_back(position);
    }
    for (int i = 0; i < kLabels; ++i) {
        GameObject* object = root->CreateChild("label" + std::to_string(i));
        Label* label = object->AddComponent<Label>();
        label->text = "Level " + std::to_string(i + 1) + "  Steps " + std::to_string(100 + i * 7);
        label->fontSize = 24;
        label->color = {1, 1, 1, 1};
        object->transform().size = {300, 32};
        // Three columns and ten rows through integer division: label 29 lands in column 2, row 9,
        // at x = 450, y = -276.
        Vec3 position{-450.0f + (i % 3) * 450.0f, 300.0f - (i / 3) * 64.0f, 0};
        object->transform().localPosition = position;
        sway->objects.push_back(object);
        sway->home.push_back(position);
    }
}

void frame(benchmark::State& state, const char* renderer, float opacity) {
    // The last argument 0 keeps a driver already chosen in the environment. This has to come
    // before the backend opens, as SDL reads the variable when audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlBackendOptions options;
    options.renderer = renderer;
    // With vsync on, presenting would wait for the display and the wait would be counted as frame
    // cost.
    options.vsync = false;
    std::string error;
    auto backend = SdlBackend::open(options, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The engine is built on the backend and declared after it, so it is destroyed first.
    Engine engine(*backend);
    engine.setTargetFrameRate(0);
    engine.setFixedDeltaTime(1.0f / 60.0f);
    engine.registerScene("Bench", SceneRecipe([opacity](Scene& scene) { buildScene(scene, opacity); }));
    engine.LoadScene("Bench");
    for (int i = 0; i < 20; ++i) engine.runFrame();  // glyph and sprite caches filled
    // Read after the warm-up, so that those 20 frames do not count in the ratio below.
    long drawnBefore = backend->framesDrawn();
    for (auto _ : state) engine.runFrame();
    // Frames drawn per measured iteration: 1 means that each one was drawn, and less means that
    // some were skipped and the timing is too low.
    state.counters["drawn"] = static_cast<double>(backend->framesDrawn() - drawnBefore) /
                              static_cast<double>(state.iterations());
    state.SetLabel(backend->rendererName() + " " + std::to_string(static_cast<int>(engine.lastDrawList().items.size())) +
                   " items");
}

}  // namespace

BENCHMARK_CAPTURE(frame, opengl, "opengl", 1.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, software, "software", 1.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, opengl_translucent, "opengl", 0.8f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, software_translucent, "software", 0.8f)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
