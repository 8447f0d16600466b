#include "app/GameScript.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "player/LocalData.h"
#include "screens/ViewController.h"

using platform::InputEvent;

namespace {

constexpr std::array<const char*, 10> kStepNames{"Menu", "ExitPanel", "SelectLevel", "SelectMap", "TipsPanel",
                                                  "Game", "Pause",     "Win",         "Lose",      "Shop"};

bool parseInteger(std::string_view word, long& out) {
    const char* end = word.data() + word.size();
    auto [rest, error] = std::from_chars(word.data(), end, out);
    return error == std::errc() && rest == end;
}

}  // namespace

bool GameScript::parseStep(std::string_view word, int& step) {
    for (size_t i = 0; i < kStepNames.size(); ++i)
        if (word == kStepNames[i]) {
            step = static_cast<int>(i);
            return true;
        }
    return false;
}

std::string GameScript::stepName(int step) {
    if (step >= 0 && static_cast<size_t>(step) < kStepNames.size()) return kStepNames[static_cast<size_t>(step)];
    return std::to_string(step);
}

void GameScript::step(int frames) {
    for (int i = 0; i < frames && !engine_.quitRequested(); ++i) {
        backend_.advanceClock();
        engine_.runFrame();
    }
}

void GameScript::advance(double seconds) {
    if (seconds <= 0) return;
    step(static_cast<int>(std::ceil(seconds / backend_.frameSeconds() - 1e-6)));
}

void GameScript::pressKey(int key) {
    InputEvent event;
    event.type = InputEvent::Type::KeyDown;
    event.key = key;
    backend_.queue(event);
    step();
}

void GameScript::releaseKey(int key) {
    InputEvent event;
    event.type = InputEvent::Type::KeyUp;
    event.key = key;
    backend_.queue(event);
    step();
}

void GameScript::tapKey(int key) {
    pressKey(key);
    releaseKey(key);
}

void GameScript::pointer(InputEvent::Type type, platform::Vec2 canvas) {
    InputEvent event;
    event.type = type;
    event.pos = engine_.canvasFit().toWindow(canvas);
    backend_.queue(event);
    step();
}

bool GameScript::tapObject(const std::string& name, std::string& why) {
    platform::GameObject* target = engine_.scene().Find(name);
    if (!target) {
        why = "no active object " + name;
        return false;
    }
    const platform::Vec3 centre = target->worldPosition();
    const platform::Vec2 at{centre.x, centre.y};
    platform::GameObject* hit = engine_.eventSystem().Raycast(at);
    pointer(InputEvent::Type::PointerDown, at);
    pointer(InputEvent::Type::PointerUp, at);
    if (hit && hit->IsChildOf(target)) return true;
    why = "the tap on " + name + " landed on " + (hit ? "\"" + hit->name() + "\"" : std::string("nothing that takes taps"));
    return false;
}

void GameScript::type(std::string_view text) {
    InputEvent event;
    event.type = InputEvent::Type::Text;
    event.text = std::string(text);
    backend_.queue(event);
    step();
}

bool GameScript::gameIsRunning(std::string& why) {
    const std::string& scene = engine_.scene().name();
    if (ViewController::GetInstance() && scene == "Game") return true;
    why = "the game is not running yet (the scene is \"" + scene +
          "\"; on the logo a key press such as 'key p' hands over to the game)";
    return false;
}

platform::ScriptPlayer::StepResult GameScript::runOwnStep(std::string_view command,
                                                         const std::vector<std::string_view>& args,
                                                         std::string& why) {
    if (command == "expect-step") {
        int expected = 0;
        if (args.size() != 1 || !parseStep(args[0], expected)) {
            why = "expect-step needs a screen step: Menu ExitPanel SelectLevel SelectMap TipsPanel Game Pause Win Lose Shop";
            return StepResult::Failed;
        }
        if (!gameIsRunning(why)) return StepResult::Failed;
        const int actual = static_cast<int>(ViewController::GetInstance()->currentUIStep);
        if (actual == expected) return StepResult::Passed;
        why = "expected the step " + stepName(expected) + ", the step is " + stepName(actual);
        return StepResult::Failed;
    }
    if (command == "expect-gold") {
        long expected = 0;
        if (args.size() != 1 || !parseInteger(args[0], expected)) {
            why = "expect-gold needs a whole number";
            return StepResult::Failed;
        }
        if (!gameIsRunning(why)) return StepResult::Failed;
        const long actual = LocalData::GetInstance().Gold;
        if (actual == expected) return StepResult::Passed;
        why = "expected " + std::to_string(expected) + " gold, the balance is " + std::to_string(actual);
        return StepResult::Failed;
    }
    return StepResult::Unknown;
}

bool GameScript::run(std::string_view script, std::string& error) {
    return platform::HeadlessScript::run(*this, script, error);
}
