#pragma once
// Scripted runs of the real game (`crateline --script FILE`) on any front end (headless, or the
// SDL window with the offscreen video driver for real pictures). The steps are the shared
// script language (platform/headless/HeadlessScript.h); the game adds its own:
//
//   expect-step NAME     the screen controller's current step (Menu, SelectLevel, Game, Win ...)
//   expect-gold N        the gold balance
//   tap-cell LINE ROW    a tap on the centre of a board cell, where the board is drawn now
//   expect-steps N       the puzzle's step counter
//   expect-message TEXT  the message line or the message panel shows a text containing TEXT
//   remote-type TEXT     types TEXT on the open screen keyboard with the arrows and Return
//                        alone, as a remote does, then presses its done key
//   wait-server [S]      frames (with short real pauses) until no server request is on its way
//                        and no gold change waits; fails after S real seconds (10 unless given)
//
// A failing line stops the run with "line N: why"; a run ends early, passed, when the game
// quits.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptBackend.h"
#include "platform/engine/Engine.h"
#include "platform/headless/HeadlessScript.h"

class GameScript : public platform::ScriptPlayer {
public:
    GameScript(platform::Engine& engine, ScriptBackend& backend) : engine_(engine), backend_(backend) {}

    // Runs the script to its end or its first failing line; false then, with the message.
    bool run(std::string_view script, std::string& error);

    // The same a line at a time, for a front end that must return to its host between lines
    // (the web page, where server replies arrive only then): begin(), then runNextLine()
    // until it says Finished or Failed (with the message).
    using LineOutcome = platform::HeadlessScript::LineOutcome;
    void begin(std::string_view script);
    LineOutcome runNextLine(std::string& error);

    // Single steps, as the script's lines use them.
    void step(int frames = 1) override;
    void advance(double seconds) override;
    void pressKey(int key) override;
    void releaseKey(int key) override;
    void tapKey(int key) override;
    void pointer(platform::InputEvent::Type type, platform::Vec2 canvas) override;
    bool tapObject(const std::string& name, std::string& why) override;
    void type(std::string_view text) override;
    bool saveScreenshot(const std::string& file) override { return backend_.saveScreenshot(file); }
    platform::Scene& scene() override { return engine_.scene(); }
    bool finished() override { return engine_.quitRequested(); }

    // The name of a screen step ("Menu" ... "Shop"); false when the word names none.
    static bool parseStep(std::string_view word, int& step);
    static std::string stepName(int step);
    // The texts of the message line and the message panel, where shown.
    static std::vector<std::string> shownMessages();

protected:
    StepResult runOwnStep(std::string_view command, const std::vector<std::string_view>& args,
                          std::string& why) override;

private:
    // remote-type (GameScriptAccounts.cpp).
    StepResult runAccountStep(std::string_view command, const std::vector<std::string_view>& args,
                              std::string& why);
    bool remoteType(std::string_view text, std::string& why);
    // False with the reason when the game scene is not the running scene.
    bool gameIsRunning(std::string& why);
    bool waitForServer(double limitSeconds, std::string& why);
    StepResult waitForServerBetweenLines(double limitSeconds, std::string& why);
    platform::Engine& engine_;
    ScriptBackend& backend_;
    std::vector<std::string> lines_;
    std::size_t nextLine_ = 0;
    bool lineByLine_ = false;  // begin() was used: the host must have turns between lines
    bool repeatLine_ = false;  // the line just run goes again at the next turn
    std::optional<std::chrono::steady_clock::time_point> waitDeadline_;
};
