#include "app/GameScript.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/headless/HeadlessScript.h"
#include "player/LocalData.h"
#include "screens/ViewController.h"

using platform::InputEvent;

namespace {

constexpr std::array<const char*, 10> kStepNames{"Menu", "ExitPanel", "SelectLevel", "SelectMap", "TipsPanel",
                                                  "Game", "Pause",     "Win",         "Lose",      "Shop"};

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = trim(s)).empty()) {
        size_t end = 0;
        while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
        out.push_back(s.substr(0, end));
        s.remove_prefix(end);
    }
    return out;
}

bool parseNumber(std::string_view word, double& out) {
    const std::string text(word);
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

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

bool GameScript::runLine(std::string_view command, std::string_view rest, std::string& why) {
    const std::vector<std::string_view> args = words(rest);
    if (command == "step" || command == "wait") {
        double amount = 0;
        if (args.size() != 1 || !parseNumber(args[0], amount) || amount < 0 || amount > 1e6) {
            why = std::string(command) + " needs one non-negative number";
            return false;
        }
        if (command == "step") step(static_cast<int>(amount));
        else advance(amount);
        return true;
    }
    if (command == "key" || command == "press" || command == "release") {
        const int code = args.size() == 1 ? platform::HeadlessScript::keyCode(args[0]) : -1;
        if (code < 0) {
            why = "unknown key '" + std::string(rest) + "'";
            return false;
        }
        if (command == "key") tapKey(code);
        else if (command == "press") pressKey(code);
        else releaseKey(code);
        return true;
    }
    if (command == "tap") {
        if (args.size() != 1) {
            why = "tap needs one object name";
            return false;
        }
        return tapObject(std::string(args[0]), why);
    }
    if (command == "down" || command == "move" || command == "up") {
        double x = 0, y = 0;
        if (args.size() != 2 || !parseNumber(args[0], x) || !parseNumber(args[1], y)) {
            why = std::string(command) + " needs X and Y in canvas units";
            return false;
        }
        const InputEvent::Type type = command == "down"   ? InputEvent::Type::PointerDown
                                      : command == "move" ? InputEvent::Type::PointerMove
                                                          : InputEvent::Type::PointerUp;
        pointer(type, {static_cast<float>(x), static_cast<float>(y)});
        return true;
    }
    if (command == "type") {
        type(rest);
        return true;
    }
    if (command == "screenshot") {
        if (rest.empty()) {
            why = "screenshot needs a file name";
            return false;
        }
        if (backend_.saveScreenshot(std::string(rest))) return true;
        why = "cannot write the screenshot " + std::string(rest);
        return false;
    }
    if (command == "expect-active" || command == "expect-hidden") {
        if (args.size() != 1) {
            why = std::string(command) + " needs one object name";
            return false;
        }
        const bool active = engine_.scene().Find(args[0]) != nullptr;
        if (command == "expect-active" && !active) why = "no active object " + std::string(args[0]);
        if (command == "expect-hidden" && active) why = std::string(args[0]) + " is shown";
        return why.empty();
    }
    if (command == "expect-step") {
        int expected = 0;
        if (args.size() != 1 || !parseStep(args[0], expected)) {
            why = "expect-step needs a screen step: Menu ExitPanel SelectLevel SelectMap TipsPanel Game Pause Win Lose Shop";
            return false;
        }
        if (!gameIsRunning(why)) return false;
        const int actual = static_cast<int>(ViewController::GetInstance()->currentUIStep);
        if (actual == expected) return true;
        why = "expected the step " + stepName(expected) + ", the step is " + stepName(actual);
        return false;
    }
    if (command == "expect-gold") {
        long expected = 0;
        if (args.size() != 1 || !parseInteger(args[0], expected)) {
            why = "expect-gold needs a whole number";
            return false;
        }
        if (!gameIsRunning(why)) return false;
        const long actual = LocalData::GetInstance().Gold;
        if (actual == expected) return true;
        why = "expected " + std::to_string(expected) + " gold, the balance is " + std::to_string(actual);
        return false;
    }
    why = "unknown step '" + std::string(command) + "'";
    return false;
}

bool GameScript::run(std::string_view script, std::string& error) {
    begin(script);
    for (;;) {
        switch (runNextLine(error)) {
            case LineOutcome::Ran: break;
            case LineOutcome::Finished: return true;
            case LineOutcome::Failed: return false;
        }
    }
}

void GameScript::begin(std::string_view script) {
    lines_.clear();
    nextLine_ = 0;
    std::istringstream text{std::string(script)};
    std::string raw;
    while (std::getline(text, raw)) lines_.push_back(raw);
}

GameScript::LineOutcome GameScript::runNextLine(std::string& error) {
    while (nextLine_ < lines_.size()) {
        const int number = static_cast<int>(++nextLine_);
        const std::string_view line = trim(lines_[nextLine_ - 1]);
        if (line.empty() || line.front() == '#') continue;
        const size_t space = line.find_first_of(" \t");
        const std::string_view command = line.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? std::string_view{} : trim(line.substr(space));
        std::string why;
        if (!runLine(command, rest, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return LineOutcome::Failed;
        }
        return engine_.quitRequested() ? LineOutcome::Finished : LineOutcome::Ran;
    }
    return LineOutcome::Finished;
}
