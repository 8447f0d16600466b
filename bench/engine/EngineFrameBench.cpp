// Engine cost of one frame on a scene the size of the game's (headless backend, so no
// drawing cost): every panel present, a 16 x 16 board of pieces, labels and buttons.
//   still    nothing changes: updates, layout, DrawList build and compare, no render
//   moving   one piece moves each frame: the DrawList goes to the backend
//   tapping  a pointer press and release each frame: hit-testing and button dispatch
//   label    a label whose text changes each frame: glyph mesh rebuild with a modifier
// Run: build-*/bench/engine/crateline_bench_engine

#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/GridLayout.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

struct Idle : Component {
    int frames = 0;
    void Update(float) override { ++frames; }
};

struct Spacing : Component, LabelMeshModifier {
    void ModifyMesh(LabelMesh& mesh, const Label&) override {
        for (size_t i = 0; i < mesh.vertices.size(); ++i) mesh.vertices[i].x += 2.0f * static_cast<float>(i / 4);
    }
};

struct GameSizedScene {
    HeadlessDriver driver;
    GameObject* player = nullptr;
    Label* counter = nullptr;

    GameSizedScene() {
        Scene& s = driver.scene();
        SpriteId sprite = driver.backend().registerSprite("piece", {40, 40});
        GameObject* canvas = s.CreateObject("Canvas");
        // Twelve panels with a background, a title, eight buttons with captions.
        for (int p = 0; p < 12; ++p) {
            GameObject* panel = canvas->CreateChild("panel" + std::to_string(p));
            panel->transform().size = {1280, 720};
            panel->AddComponent<Image>()->sprite = sprite;
            panel->AddComponent<Idle>();
            GameObject* title = panel->CreateChild("title");
            title->transform().size = {600, 60};
            title->AddComponent<Label>()->text = "Panel title " + std::to_string(p);
            for (int b = 0; b < 8; ++b) {
                GameObject* button = panel->CreateChild("button" + std::to_string(b));
                button->transform().localPosition = {-420.0f + 120.0f * static_cast<float>(b), -250, 0};
                button->transform().size = {100, 60};
                button->AddComponent<Image>()->sprite = sprite;
                button->AddComponent<Button>()->onClick.AddListener([] {});
                GameObject* caption = button->CreateChild("caption");
                caption->transform().size = {100, 60};
                auto* label = caption->AddComponent<Label>();
                label->text = "Go " + std::to_string(b);
                label->raycastTarget = false;
            }
            if (p != 11) panel->SetActive(p < 3);  // a few shown at once, the rest hidden
        }
        // The board: floor and pieces, 16 x 16.
        GameObject* board = canvas->FindInDescendants("panel11");
        GameObject* floor = board->CreateChild("rectCorParent");
        GameObject* pieces = board->CreateChild("objsParent");
        for (int line = 0; line < 16; ++line)
            for (int row = 0; row < 16; ++row) {
                Vec3 at{-300.0f + 40.0f * static_cast<float>(row), 290.0f - 40.0f * static_cast<float>(line), 0};
                GameObject* cell = floor->CreateChild("rect");
                cell->transform().localPosition = at;
                cell->transform().size = {40, 40};
                cell->AddComponent<Image>()->sprite = sprite;
                if ((line + row) % 3 == 0) {
                    GameObject* piece = pieces->CreateChild("wall");
                    piece->transform().localPosition = at;
                    piece->transform().size = {40, 40};
                    piece->AddComponent<Image>()->sprite = sprite;
                }
            }
        player = pieces->CreateChild("player");
        player->transform().size = {40, 40};
        player->AddComponent<Image>()->sprite = sprite;
        GameObject* grid = board->CreateChild("levels");
        grid->transform().size = {600, 300};
        grid->AddComponent<GridLayout>()->constraint = GridLayout::Constraint::FixedColumnCount;
        for (int i = 0; i < 10; ++i) grid->CreateChild("level")->AddComponent<Image>();
        GameObject* text = board->CreateChild("textStep");
        text->transform().size = {400, 50};
        counter = text->AddComponent<Label>();
        counter->alignment = TextAnchor::MiddleCenter;
        text->AddComponent<Spacing>();
        driver.step(2);
    }
};

void still(benchmark::State& state) {
    GameSizedScene scene;
    for (auto _ : state) scene.driver.step();
    state.counters["draw_items"] = static_cast<double>(scene.driver.engine().lastDrawList().items.size());
    state.counters["renders"] = static_cast<double>(scene.driver.backend().renderCount());
}
BENCHMARK(still)->Unit(benchmark::kMicrosecond);

void moving(benchmark::State& state) {
    GameSizedScene scene;
    float x = 0;
    for (auto _ : state) {
        x = x > 300 ? -300 : x + 1;
        scene.player->transform().localPosition.x = x;
        scene.driver.step();
    }
}
BENCHMARK(moving)->Unit(benchmark::kMicrosecond);

void tapping(benchmark::State& state) {
    GameSizedScene scene;
    InputEvent down;
    down.type = InputEvent::Type::PointerDown;
    down.pos = CanvasFit::forWindow({1280, 720}).toWindow({-420, -250});
    InputEvent up = down;
    up.type = InputEvent::Type::PointerUp;
    for (auto _ : state) {
        scene.driver.queue(down);
        scene.driver.queue(up);
        scene.driver.step();
    }
}
BENCHMARK(tapping)->Unit(benchmark::kMicrosecond);

void label(benchmark::State& state) {
    GameSizedScene scene;
    int n = 0;
    for (auto _ : state) {
        scene.counter->text = "Steps: " + std::to_string(++n) + "\nBest: 85";
        benchmark::DoNotOptimize(scene.counter->mesh().vertices.data());
    }
}
BENCHMARK(label)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
