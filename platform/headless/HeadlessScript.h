#pragma once
// Scripted runs: a small line-based language over HeadlessDriver, for `--script` files and
// scene tests that read better as a play-through. One command per line; '#' starts a comment.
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
// tab p joystick0, or a single lower-case letter or digit.

#include <string>
#include <string_view>

#include "platform/headless/HeadlessDriver.h"

namespace platform {

class HeadlessScript {
public:
    // Runs the script to its end or its first failing line; false then, with a message that
    // names the line ("line 4: no active object buttonStart").
    static bool run(HeadlessDriver& driver, std::string_view script, std::string& error);
    // The game key code of a KEY word; -1 when it names no key.
    static int keyCode(std::string_view word);
};

}  // namespace platform
