// The scripted run's steps for the account screens: typing as a remote does, through the
// screen keyboard. (Waiting for the game server's answer is wait-server, in GameScript.cpp.)

#include <charconv>

#include "account/ScreenKeyboard.h"
#include "app/GameScript.h"
#include "platform/engine/Backend.h"
#include "platform/engine/ui/Utf8.h"

namespace {

constexpr int kMostArrowsPerKey = 40;  // far more than any walk between two keys takes

}  // namespace

bool GameScript::remoteType(std::string_view text, std::string& why) {
    ScreenKeyboard* keyboard = ScreenKeyboard::instance;
    if (!keyboard || !keyboard->isOpen()) {
        why = "remote-type needs the screen keyboard (Return on a field opens it)";
        return false;
    }
    // Walks the focus to the key at index with the arrows and presses it with Return.
    auto press = [&](int index) {
        for (int n = 0; n < kMostArrowsPerKey; ++n) {
            const int arrow = keyboard->ArrowToward(index);
            if (arrow == 0) break;
            tapKey(arrow);
        }
        if (keyboard->focusIndex() != index) return false;
        tapKey(platform::Key::Return);
        return true;
    };
    for (char32_t c : platform::utf8::decode(text)) {
        const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        const bool upper = c >= U'A' && c <= U'Z';
        if (letter && upper != keyboard->upperCase() && !press(keyboard->IndexOfRole(ScreenKeyboard::Role::Shift))) {
            why = "the screen keyboard's case key cannot be reached";
            return false;
        }
        const std::string character = platform::utf8::encode(c);
        const int index = keyboard->IndexOfCharacter(character);
        if (index < 0) {
            why = "the screen keyboard has no key for \"" + character + "\"";
            return false;
        }
        if (!press(index)) {
            why = "the screen keyboard's key \"" + character + "\" cannot be reached";
            return false;
        }
    }
    if (!press(keyboard->IndexOfRole(ScreenKeyboard::Role::Done))) {
        why = "the screen keyboard's done key cannot be reached";
        return false;
    }
    return true;
}

platform::ScriptPlayer::StepResult GameScript::runAccountStep(std::string_view command,
                                                              const std::vector<std::string_view>& args,
                                                              std::string& why) {
    if (command == "remote-type") {
        if (args.size() != 1) {
            why = "remote-type needs one text without spaces (the screen keyboard has no space key)";
            return StepResult::Failed;
        }
        if (!gameIsRunning(why)) return StepResult::Failed;
        return remoteType(args[0], why) ? StepResult::Passed : StepResult::Failed;
    }
    return StepResult::Unknown;
}
