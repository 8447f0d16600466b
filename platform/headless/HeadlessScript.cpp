#include "platform/headless/HeadlessScript.h"

#include <cctype>
#include <charconv>
#include <map>
#include <sstream>
#include <vector>

namespace platform {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool parseNumber(std::string_view word, double& out) {
    std::string text(word);
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = trim(s)).empty()) {
        size_t space = 0;
        while (space < s.size() && !std::isspace(static_cast<unsigned char>(s[space]))) ++space;
        out.push_back(s.substr(0, space));
        s.remove_prefix(space);
    }
    return out;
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

bool HeadlessScript::run(HeadlessDriver& driver, std::string_view script, std::string& error) {
    std::istringstream lines{std::string(script)};
    std::string raw;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, raw)) {
        ++number;
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        size_t space = line.find_first_of(" \t");
        std::string_view command = line.substr(0, space);
        std::string_view rest = space == std::string_view::npos ? std::string_view{} : trim(line.substr(space));
        std::vector<std::string_view> args = words(rest);

        if (command == "step" || command == "wait") {
            double amount = 0;
            if (args.size() != 1 || !parseNumber(args[0], amount) || amount < 0 || amount > 1e6)
                return fail(std::string(command) + " needs one non-negative number");
            if (command == "step") driver.step(static_cast<int>(amount));
            else driver.advance(amount);
        } else if (command == "key" || command == "press" || command == "release") {
            int code = args.size() == 1 ? keyCode(args[0]) : -1;
            if (code < 0) return fail("unknown key '" + std::string(rest) + "'");
            if (command == "key") driver.tapKey(code);
            else if (command == "press") driver.pressKey(code);
            else driver.releaseKey(code);
        } else if (command == "tap") {
            if (args.size() != 1) return fail("tap needs one object name");
            std::string name(args[0]);
            if (!driver.scene().Find(name)) return fail("no active object " + name);
            if (!driver.tapObject(name)) return fail("the tap on " + name + " landed on something drawn over it");
        } else if (command == "down" || command == "move" || command == "up") {
            double x = 0, y = 0;
            if (args.size() != 2 || !parseNumber(args[0], x) || !parseNumber(args[1], y))
                return fail(std::string(command) + " needs X and Y in canvas units");
            Vec2 at{static_cast<float>(x), static_cast<float>(y)};
            if (command == "down") driver.pointerDown(at);
            else if (command == "move") driver.pointerMove(at);
            else driver.pointerUp(at);
        } else if (command == "type") {
            driver.type(rest);
        } else if (command == "screenshot") {
            if (rest.empty()) return fail("screenshot needs a file name");
            if (!driver.backend().saveScreenshot(std::string(rest))) return fail("cannot write " + std::string(rest));
        } else if (command == "expect-active" || command == "expect-hidden") {
            if (args.size() != 1) return fail(std::string(command) + " needs one object name");
            bool active = driver.scene().Find(args[0]) != nullptr;
            if (command == "expect-active" && !active) return fail("no active object " + std::string(args[0]));
            if (command == "expect-hidden" && active) return fail(std::string(args[0]) + " is shown");
        } else {
            return fail("unknown command '" + std::string(command) + "'");
        }
    }
    return true;
}

}  // namespace platform
