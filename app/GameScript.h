#pragma once
// Scripted runs of the real game (`crateline --script FILE`): one step per line, on any
// front end (headless, or the SDL window with the offscreen video driver for real pictures).
//
//   key NAME         press and release (left right up down escape p return, any game key)
//   press / release KEY   one half of a key press, one frame each
//   tap NAME         tap the active scene object of that name (or path); fails when it is
//                    missing or something else is drawn over it
//   type TEXT        text typed on the keyboard (the rest of the line)
//   wait SECONDS     let that much game time pass     step N   run N frames
//   down X Y / move X Y / up X Y   the pointer, canvas units (origin at the centre, y up)
//   screenshot FILE  write the last frame as a PNG
//   expect-step NAME the screen controller's current step (Menu, SelectLevel, Game, Win ...)
//   expect-gold N    the gold balance
//   expect-active NAME / expect-hidden NAME   whether an active object has that name
//   # comment
//
// A failing line stops the run with "line N: why".

#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptBackend.h"
#include "platform/engine/Engine.h"

class GameScript {
public:
    GameScript(platform::Engine& engine, ScriptBackend& backend) : engine_(engine), backend_(backend) {}

    // Runs the script to its end or its first failing line; false then, with the message.
    bool run(std::string_view script, std::string& error);

    // The same a line at a time, for a front end that must return to its host between lines
    // (the web page, where server replies arrive only then): begin(), then runNextLine()
    // until it says Finished or Failed (with the message).
    enum class LineOutcome { Ran, Finished, Failed };
    void begin(std::string_view script);
    LineOutcome runNextLine(std::string& error);

    // Single steps, as the script's lines use them.
    void step(int frames = 1);
    void advance(double seconds);
    void pressKey(int key);
    void releaseKey(int key);
    void tapKey(int key);
    void pointer(platform::InputEvent::Type type, platform::Vec2 canvas);
    // False with the reason when the object is missing or the tap lands on something else.
    bool tapObject(const std::string& name, std::string& why);
    void type(std::string_view text);

    // The name of a screen step ("Menu" ... "Shop"); false when the word names none.
    static bool parseStep(std::string_view word, int& step);
    static std::string stepName(int step);

private:
    bool runLine(std::string_view command, std::string_view rest, std::string& why);
    // Null with the reason when the game scene is not the running scene.
    bool gameIsRunning(std::string& why);

    platform::Engine& engine_;
    ScriptBackend& backend_;
    std::vector<std::string> lines_;
    std::size_t nextLine_ = 0;
};
