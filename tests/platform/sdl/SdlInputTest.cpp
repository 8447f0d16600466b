/*
 * Feeds hand-made SDL events to the input code and compares the game events that come out. The key
 * and button tables are checked first as plain lookups. The fixture then keeps one SdlInput per
 * test, and because that object remembers held keys, fingers, stick direction and text mode, the
 * order of the feeds matters: a result often depends on the events before it. The last test goes
 * through SDL's queue and the backend instead of calling the translator.
 */
#include "platform/sdl/InputMapping.h"
#include "platform/sdl/SdlInput.h"

#include <gtest/gtest.h>

#include "tests/platform/sdl/SdlTestSupport.h"

using platform::InputEvent;
using platform::InputMapping;
using platform::SdlInput;
namespace Key = platform::Key;

namespace {

TEST(SdlInputMapping, KeyboardKeysBecomeGameKeyCodes) {
    struct Row {
        SDL_Keycode sdl;
        int game;
    };
    // 0 means the key has no game code; keypad 8 is one of these and does not count as '8'.
    // Different keys may share a code, as both Enter keys do with 13.
    const Row rows[] = {
        {SDLK_UP, 273},        {SDLK_DOWN, 274},      {SDLK_RIGHT, 275},   {SDLK_LEFT, 276},
        {SDLK_RETURN, 13},     {SDLK_KP_ENTER, 13},   {SDLK_ESCAPE, 27},   {SDLK_AC_BACK, 27},
        {SDLK_TAB, 9},         {SDLK_BACKSPACE, 8},   {SDLK_F11, 292},     {SDLK_a, 97},
        {SDLK_p, Key::P},      {SDLK_z, 122},         {SDLK_SPACE, 32},    {SDLK_DELETE, 127},
        {SDLK_0, '0'},         {SDLK_LSHIFT, 0},      {SDLK_F1, 0},        {SDLK_KP_8, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(InputMapping::gameKeyForKeycode(row.sdl), row.game) << SDL_GetKeyName(row.sdl);
}

TEST(SdlInputMapping, GamepadButtonsBecomeGameKeyCodes) {
    struct Row {
        SDL_GameControllerButton button;
        int game;
    };
    // The directional pad and B give the same codes as the arrow keys and Escape, so code that
    // handles those keys answers a gamepad too.
    const Row rows[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::UpArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::DownArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::LeftArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::RightArrow},
        {SDL_CONTROLLER_BUTTON_A, 330},
        {SDL_CONTROLLER_BUTTON_B, Key::Escape},
        {SDL_CONTROLLER_BUTTON_X, 0},
        {SDL_CONTROLLER_BUTTON_Y, 333},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(InputMapping::gameKeyForControllerButton(row.button), row.game)
            << SDL_GameControllerGetStringForButton(row.button);
}

class SdlInputEvents : public testing::Test {
protected:
    SdlInputEvents() { input.setWindowSize(640, 360, 1280, 720); }  // high-DPI: 2 pixels per point

    // Returns just what this one event produced, so an empty result means the event was swallowed.
    // State left in input carries over to the next feed.
    std::vector<InputEvent> feed(const SDL_Event& event) {
        std::vector<InputEvent> out;
        input.translate(event, out);
        return out;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    // SDL_Event is a union, so the position has to go into the member that belongs to the type:
    // motion for moves, button for presses and releases.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        return e;
    }
    // SDL gives touch positions as fractions of the window from 0 to 1, not as points like the
    // mouse.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event axis(SDL_GameControllerAxis which, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(which);
        // Scales -1 to 1 onto SDL's 16-bit range: 0.8 becomes 26213 and -1 becomes -32767.
        e.caxis.value = static_cast<Sint16>(value * 32767);
        return e;
    }

    SdlInput input;
};

TEST_F(SdlInputEvents, KeyRepeatsArePressesOnlyForEditingKeysWhileTyping) {
    EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_UP)).size(), 1u);
    EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDLK_UP, true)).empty());
    // Backspace repeats are dropped as well until text input is active; after that they count, so
    // holding the key goes on deleting.
    EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDLK_BACKSPACE, true)).empty());
    input.setTextInputActive(true);
    ASSERT_EQ(feed(key(SDL_KEYDOWN, SDLK_BACKSPACE, true)).size(), 1u);
    EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_KP_ENTER)).size(), 1u);
    // Enter does not repeat even while typing: held down, it must not confirm again and again.
    EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDLK_KP_ENTER, true)).empty());
    auto up = feed(key(SDL_KEYUP, SDLK_KP_ENTER));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, InputEvent::Type::KeyUp);
    EXPECT_EQ(up[0].key, Key::Return);
    EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDLK_LCTRL)).empty());
}

TEST_F(SdlInputEvents, LettersTypedIntoAFieldDoNotPressGameKeys) {
    ASSERT_EQ(feed(key(SDL_KEYDOWN, SDLK_p)).size(), 1u);  // P confirms on the screens
    input.setTextInputActive(true);
    // If this release were swallowed, the game would go on taking P as held.
    EXPECT_EQ(feed(key(SDL_KEYUP, SDLK_p)).size(), 1u);     // a press from before ends normally
    EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDLK_p)).empty());    // typed: arrives as Text
    EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDLK_SPACE)).empty());
    EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_ESCAPE)).size(), 1u);
    EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_BACKSPACE)).size(), 1u);
    input.setTextInputActive(false);
    // This ends the P typed while text input was active. A release passes when its press did, so
    // the game sees matching pairs.
    EXPECT_TRUE(feed(key(SDL_KEYUP, SDLK_p)).empty());      // its press was never delivered
    EXPECT_EQ(feed(key(SDL_KEYDOWN, SDLK_p)).size(), 1u);
}

TEST_F(SdlInputEvents, MouseIsOneTouchThatExistsOnlyWhileTheLeftButtonIsHeld) {
    EXPECT_TRUE(feed(mouse(SDL_MOUSEMOTION, 10, 10)).empty());  // hovering presses nothing
    EXPECT_TRUE(feed(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)).empty());

    auto down = feed(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type, InputEvent::Type::PointerDown);
    EXPECT_EQ(down[0].pointer, 0);
    EXPECT_FALSE(down[0].touch);
    EXPECT_FLOAT_EQ(down[0].pos.x, 200);        // points -> pixels
    // 50 points down is 100 pixels from the top, which is 620 from the bottom.
    EXPECT_FLOAT_EQ(down[0].pos.y, 720 - 100);  // y up from the bottom

    auto move = feed(mouse(SDL_MOUSEMOTION, 110, 60));
    ASSERT_EQ(move.size(), 1u);
    EXPECT_EQ(move[0].type, InputEvent::Type::PointerMove);

    auto up = feed(mouse(SDL_MOUSEBUTTONUP, 120, 70));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, InputEvent::Type::PointerUp);
    EXPECT_TRUE(feed(mouse(SDL_MOUSEBUTTONUP, 120, 70)).empty());  // no second release
    EXPECT_TRUE(feed(mouse(SDL_MOUSEMOTION, 130, 80)).empty());

    SDL_Event synthetic = mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    synthetic.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch: the finger counts
    EXPECT_TRUE(feed(synthetic).empty());
}

TEST_F(SdlInputEvents, TouchesTakeTheLowestFreePointerIndex) {
    auto first = feed(finger(SDL_FINGERDOWN, 71, 0.25f, 0.25f));
    auto second = feed(finger(SDL_FINGERDOWN, 72, 0.5f, 0.5f));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].pointer, 0);
    EXPECT_EQ(second[0].pointer, 1);
    EXPECT_TRUE(first[0].touch);
    // 0.25 * 1280 = 320 across; a quarter down from the top is 180 pixels, so y is 720 - 180 = 540
    // from the bottom.
    EXPECT_FLOAT_EQ(first[0].pos.x, 320);
    EXPECT_FLOAT_EQ(first[0].pos.y, 540);

    auto lift = feed(finger(SDL_FINGERUP, 71, 0.25f, 0.3f));
    ASSERT_EQ(lift.size(), 1u);
    EXPECT_EQ(lift[0].type, InputEvent::Type::PointerUp);
    EXPECT_EQ(lift[0].pointer, 0);
    // Lifting finger 71 freed index 0 while finger 72 keeps 1, so the new finger gets 0, not 2.
    // SDL's finger ids are unrelated to the index.
    auto third = feed(finger(SDL_FINGERDOWN, 73, 0.9f, 0.9f));
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].pointer, 0);
    EXPECT_TRUE(feed(finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f)).empty());  // unknown finger

    std::vector<InputEvent> released;
    input.releasePointers(released);  // focus lost: both remaining touches end
    EXPECT_EQ(released.size(), 2u);
}

TEST_F(SdlInputEvents, LeftStickMovesInArrowBumpsWithHysteresis) {
    auto press = feed(axis(SDL_CONTROLLER_AXIS_LEFTX, 0.8f));
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(press[0].key, Key::RightArrow);
    EXPECT_TRUE(feed(axis(SDL_CONTROLLER_AXIS_LEFTX, 0.9f)).empty());
    // 0.4 does not end a press that began at 0.8, while 0.1 further down ends one. The gap keeps a
    // stick that trembles near one limit from sending a stream of presses.
    EXPECT_TRUE(feed(axis(SDL_CONTROLLER_AXIS_LEFTX, 0.4f)).empty());  // still held
    auto flip = feed(axis(SDL_CONTROLLER_AXIS_LEFTX, -0.7f));
    // Crossing the centre in one step gives two events, the release first, so right and left are
    // not held together.
    ASSERT_EQ(flip.size(), 2u);
    EXPECT_EQ(flip[0].type, InputEvent::Type::KeyUp);
    EXPECT_EQ(flip[0].key, Key::RightArrow);
    EXPECT_EQ(flip[1].key, Key::LeftArrow);
    auto release = feed(axis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f));
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0].type, InputEvent::Type::KeyUp);
    auto upward = feed(axis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f));  // SDL: negative y is up
    ASSERT_EQ(upward.size(), 1u);
    EXPECT_EQ(upward[0].key, Key::UpArrow);
}

TEST(SdlBackendEvents, F11TogglesFullscreenTypedTextArrivesAndTheClipboardHoldsText) {
    auto backend = sdltest::openBackend("software");
    ASSERT_TRUE(backend);
    std::vector<InputEvent> drained;
    // Takes away whatever opening the window queued, so out holds the results of the events pushed
    // below.
    backend->pollEvents(drained);
    backend->startTextInput();  // SDL drops text events while text input is off

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "\xe4\xbd\xa0", sizeof text.text.text);  // a CJK character
    SDL_PushEvent(&text);

    std::vector<InputEvent> out;
    backend->pollEvents(out);
    EXPECT_TRUE(backend->fullscreen());
    bool sawText = false;
    for (const InputEvent& e : out)
        if (e.type == InputEvent::Type::Text) sawText = e.text == "\xe4\xbd\xa0";
    EXPECT_TRUE(sawText);

    // The same event once more, with repeat still 0 and no release in between, switches back to
    // the window.
    SDL_PushEvent(&f11);
    out.clear();
    backend->pollEvents(out);
    EXPECT_FALSE(backend->fullscreen());

    backend->setClipboardText("\xe4\xbd\xa0 gold 1000");
    EXPECT_EQ(backend->clipboardText(), "\xe4\xbd\xa0 gold 1000");
}

}  // namespace
