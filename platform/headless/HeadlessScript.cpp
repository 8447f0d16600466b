#include "platform/headless/HeadlessScript.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace platform {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// A finite number; "inf", "nan" and trailing characters are refused.
bool parseNumber(std::string_view word, double& out) {
    const std::string text(word);
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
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

// The headless driver as a script's player.
class DriverPlayer : public ScriptPlayer {
public:
    explicit DriverPlayer(HeadlessDriver& driver) : driver_(driver) {}

    void step(int frames) override { driver_.step(frames); }
    void advance(double seconds) override { driver_.advance(seconds); }
    void pressKey(int key) override { driver_.pressKey(key); }
    void releaseKey(int key) override { driver_.releaseKey(key); }
    void tapKey(int key) override { driver_.tapKey(key); }
    void pointer(InputEvent::Type type, Vec2 canvas) override {
        if (type == InputEvent::Type::PointerDown) driver_.pointerDown(canvas);
        else if (type == InputEvent::Type::PointerMove) driver_.pointerMove(canvas);
        else driver_.pointerUp(canvas);
    }
    bool tapObject(const std::string& name, std::string& why) override {
        if (!driver_.scene().Find(name)) {
            why = "no active object " + name;
            return false;
        }
        if (driver_.tapObject(name)) return true;
        why = "the tap on " + name + " landed on something drawn over it";
        return false;
    }
    void type(std::string_view text) override { driver_.type(text); }
    bool saveScreenshot(const std::string& file) override { return driver_.backend().saveScreenshot(file); }
    Scene& scene() override { return driver_.scene(); }

private:
    HeadlessDriver& driver_;
};

// One step of the shared language; Unknown when the command is none of them.
ScriptPlayer::StepResult runSharedStep(ScriptPlayer& player, std::string_view command, std::string_view rest,
                                    const std::vector<std::string_view>& args, std::string& why) {
    using Result = ScriptPlayer::StepResult;
    auto fail = [&why](std::string text) {
        why = std::move(text);
        return Result::Failed;
    };
    if (command == "step" || command == "wait") {
        double amount = 0;
        if (args.size() != 1 || !parseNumber(args[0], amount) || amount < 0 || amount > 1e6)
            return fail(std::string(command) + " needs one non-negative number");
        if (command == "step") player.step(static_cast<int>(amount));
        else player.advance(amount);
        return Result::Passed;
    }
    if (command == "key" || command == "press" || command == "release") {
        const int code = args.size() == 1 ? HeadlessScript::keyCode(args[0]) : -1;
        if (code < 0) return fail("unknown key '" + std::string(rest) + "'");
        if (command == "key") player.tapKey(code);
        else if (command == "press") player.pressKey(code);
        else player.releaseKey(code);
        return Result::Passed;
    }
    if (command == "tap") {
        if (args.size() != 1) return fail("tap needs one object name");
        return player.tapObject(std::string(args[0]), why) ? Result::Passed : Result::Failed;
    }
    if (command == "down" || command == "move" || command == "up") {
        double x = 0, y = 0;
        if (args.size() != 2 || !parseNumber(args[0], x) || !parseNumber(args[1], y))
            return fail(std::string(command) + " needs X and Y in canvas units");
        const InputEvent::Type type = command == "down"   ? InputEvent::Type::PointerDown
                                      : command == "move" ? InputEvent::Type::PointerMove
                                                          : InputEvent::Type::PointerUp;
        player.pointer(type, {static_cast<float>(x), static_cast<float>(y)});
        return Result::Passed;
    }
    if (command == "type") {
        player.type(rest);
        return Result::Passed;
    }
    if (command == "screenshot") {
        if (rest.empty()) return fail("screenshot needs a file name");
        if (player.saveScreenshot(std::string(rest))) return Result::Passed;
        return fail("cannot write the screenshot " + std::string(rest));
    }
    if (command == "expect-active" || command == "expect-hidden") {
        if (args.size() != 1) return fail(std::string(command) + " needs one object name");
        const bool active = player.scene().Find(args[0]) != nullptr;
        if (command == "expect-active" && !active) return fail("no active object " + std::string(args[0]));
        if (command == "expect-hidden" && active) return fail(std::string(args[0]) + " is shown");
        return Result::Passed;
    }
    return Result::Unknown;
}

}  // namespace

int HeadlessScript::keyCode(std::string_view word) {
    static const std::map<std::string, int, std::less<>> names = {
        {"up", Key::UpArrow},         {"down", Key::DownArrow}, {"left", Key::LeftArrow},
        {"right", Key::RightArrow},   {"escape", Key::Escape},  {"return", Key::Return},
        {"space", Key::Space},        {"backspace", Key::Backspace}, {"tab", Key::Tab},
        {"joystick0", Key::JoystickButton0}, {"mouse0", Key::Mouse0}};
    if (auto it = names.find(word); it != names.end()) return it->second;
    if (word.size() == 1 && (std::islower(static_cast<unsigned char>(word[0])) || std::isdigit(static_cast<unsigned char>(word[0]))))
        return word[0];
    int code = -1;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), code);
    if (ec == std::errc() && end == word.data() + word.size() && code > 0) return code;
    return -1;
}

bool HeadlessScript::run(ScriptPlayer& player, std::string_view script, std::string& error) {
    std::istringstream lines{std::string(script)};
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        switch (runLine(player, raw, ++number, error)) {
            case LineOutcome::Ran: break;
            case LineOutcome::Finished: return true;
            case LineOutcome::Failed: return false;
        }
    }
    return true;
}

HeadlessScript::LineOutcome HeadlessScript::runLine(ScriptPlayer& player, std::string_view raw, int number,
                                                    std::string& error) {
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') return LineOutcome::Ran;
    const size_t space = line.find_first_of(" \t");
    const std::string_view command = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view{} : trim(line.substr(space));
    const std::vector<std::string_view> args = words(rest);
    std::string why;
    ScriptPlayer::StepResult result = runSharedStep(player, command, rest, args, why);
    if (result == ScriptPlayer::StepResult::Unknown) result = player.runOwnStep(command, args, why);
    if (result == ScriptPlayer::StepResult::Unknown) why = "unknown step '" + std::string(command) + "'";
    if (result != ScriptPlayer::StepResult::Passed) {
        error = "line " + std::to_string(number) + ": " + why;
        return LineOutcome::Failed;
    }
    return player.finished() ? LineOutcome::Finished : LineOutcome::Ran;
}

bool HeadlessScript::run(HeadlessDriver& driver, std::string_view script, std::string& error) {
    DriverPlayer player(driver);
    return run(player, script, error);
}

}  // namespace platform
