#pragma once
// Scripted runs: one line-based step language for `--script` files and for scene tests that
// read better as a play-through. One step per line; '#' starts a comment.
//
//   step 10              run 10 frames             wait 1.5        run frames for 1.5 seconds
//   key up               press, frame, release     press / release KEY   one frame each
//   tap buttonStart      tap an object by name or path (fails when it is missing or covered)
//   down X Y / move X Y / up X Y   the pointer in canvas units (one frame each)
//   type some text       text typed on the keyboard (rest of the line)
//   screenshot FILE      write the last frame as a PNG
//   expect-active NAME   fail unless an active object has that name or path
//   expect-hidden NAME   fail if an active object has that name or path
//
// KEY is a game key code (273) or a name: up down left right escape return space backspace
// tab p joystick0, or a single lower-case letter or digit. A player of the script may add
// steps of its own (the game adds expect-step and expect-gold).

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Vec3.h"
#include "platform/headless/HeadlessDriver.h"

namespace platform {

class Scene;

// What a script plays on: the headless driver, or a program's own front end.
class ScriptPlayer {
public:
    enum class StepResult { Passed, Failed, Unknown };

    virtual ~ScriptPlayer() = default;
    virtual void step(int frames) = 0;
    virtual void advance(double seconds) = 0;
    virtual void pressKey(int key) = 0;
    virtual void releaseKey(int key) = 0;
    virtual void tapKey(int key) = 0;
    virtual void pointer(InputEvent::Type type, Vec2 canvas) = 0;
    // False with the reason when the object is missing or the tap lands on something else.
    virtual bool tapObject(const std::string& name, std::string& why) = 0;
    virtual void type(std::string_view text) = 0;
    virtual bool saveScreenshot(const std::string& file) = 0;
    virtual Scene& scene() = 0;
    // True when the program asked to quit: the run ends there, passed.
    virtual bool finished() { return false; }
    // Runs a step of this player's own; Unknown when it has none of that name.
    virtual StepResult runOwnStep(std::string_view /*command*/, const std::vector<std::string_view>& /*args*/,
                               std::string& /*why*/) {
        return StepResult::Unknown;
    }
};

class HeadlessScript {
public:
    // Runs the script to its end or its first failing line; false then, with a message that
    // names the line ("line 4: no active object buttonStart").
    static bool run(ScriptPlayer& player, std::string_view script, std::string& error);
    static bool run(HeadlessDriver& driver, std::string_view script, std::string& error);

    // One line of a script, for a player that must return to its host between lines (a web
    // page): Ran (blank and comment lines too), Finished (the program asked to quit) or Failed
    // with the message naming line `number`.
    enum class LineOutcome { Ran, Finished, Failed };
    static LineOutcome runLine(ScriptPlayer& player, std::string_view line, int number, std::string& error);
    // The game key code of a KEY word; -1 when it names no key.
    static int keyCode(std::string_view word);
};

}  // namespace platform
