#pragma once
// The front end of a scripted run: wraps the real backend (the SDL window, offscreen or not,
// or the headless one) and replaces the player's input and the clock with the script's.
// Events come only from the script (the window still reports Resize and Quit); every frame
// lasts exactly `frameSeconds`, so a script plays the same way on every machine.

#include <vector>

#include "platform/engine/Backend.h"

class ScriptBackend : public platform::Backend {
public:
    explicit ScriptBackend(platform::Backend& inner, double frameSeconds = 1.0 / 60);

    void queue(const platform::InputEvent& event) { queued_.push_back(event); }
    // The script's clock: one frame of time passes.
    void advanceClock() { now_ += frameSeconds_; }
    double frameSeconds() const { return frameSeconds_; }

    void pollEvents(std::vector<platform::InputEvent>& out) override;
    void waitEvents(double maxSeconds) override;
    platform::Vec2 windowPixels() const override { return inner_.windowPixels(); }
    void render(const platform::DrawList& list) override { inner_.render(list); }
    bool saveScreenshot(const std::string& path) override { return inner_.saveScreenshot(path); }
    platform::SpriteId loadSprite(const std::string& path) override { return inner_.loadSprite(path); }
    platform::Vec2 spriteSize(platform::SpriteId id) const override { return inner_.spriteSize(id); }
    platform::TextMetrics& text() override { return inner_.text(); }
    platform::AudioDevice& audio() override { return inner_.audio(); }
    double realTimeSeconds() const override { return now_; }
    std::string clipboardText() const override { return inner_.clipboardText(); }
    void setClipboardText(const std::string& text) override { inner_.setClipboardText(text); }
    void startTextInput() override { inner_.startTextInput(); }
    void stopTextInput() override { inner_.stopTextInput(); }
    void showTextInput(const platform::TextInputTarget& target) override { inner_.showTextInput(target); }
    void setFullscreen(bool on) override { inner_.setFullscreen(on); }

    platform::Backend& inner() { return inner_; }

private:
    platform::Backend& inner_;
    double frameSeconds_;
    double now_ = 0;
    std::vector<platform::InputEvent> queued_;
    std::vector<platform::InputEvent> innerEvents_;
};
