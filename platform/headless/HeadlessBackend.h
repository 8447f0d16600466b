#pragma once
// A Backend without a window, for tests and scripted runs: a clock that moves only when
// told (frames of fixed length, or waits), scripted input events, fixed text metrics,
// sprites registered by path (size given, or read from an SVG's width/height or a PNG's
// header), a silent audio device that records what it played, and an in-memory clipboard.
// Screenshots are flat-colour previews: fills in their colour, sprites and glyphs as
// rectangles of theirs.

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessTextMetrics.h"

namespace platform {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(Vec2 windowPixels = {kCanvasWidth, kCanvasHeight});

    // Scripting.
    void queue(const InputEvent& event) { queued_.push_back(event); }
    void resizeWindow(Vec2 windowPixels);  // also queues a Resize event
    void advanceClock(double seconds) { clock_ += seconds > 0 ? seconds : 0; }
    SpriteId registerSprite(const std::string& path, Vec2 size);
    const std::string& spritePath(SpriteId id) const;  // "" for an unknown id

    // Inspection.
    const DrawList& lastFrame() const { return lastFrame_; }
    long long renderCount() const { return renderCount_; }
    const std::vector<double>& waits() const { return waits_; }  // every waitEvents request
    void clearWaits() { waits_.clear(); }
    bool textInputActive() const { return textInput_; }
    bool fullscreen() const { return fullscreen_; }
    HeadlessAudio& recordedAudio() { return audio_; }

    // Backend.
    void pollEvents(std::vector<InputEvent>& out) override;
    void waitEvents(double maxSeconds) override;
    Vec2 windowPixels() const override { return window_; }
    void render(const DrawList& list) override;
    bool saveScreenshot(const std::string& path) override;
    SpriteId loadSprite(const std::string& path) override;
    Vec2 spriteSize(SpriteId id) const override;
    TextMetrics& text() override { return text_; }
    AudioDevice& audio() override { return audio_; }
    double realTimeSeconds() const override { return clock_; }
    std::string clipboardText() const override { return clipboard_; }
    void setClipboardText(const std::string& text) override { clipboard_ = text; }
    void startTextInput() override { textInput_ = true; }
    void stopTextInput() override { textInput_ = false; }
    void showTextInput(const TextInputTarget& target) override { shownTextInput_ = target; }
    // The field last described to the platform's text input.
    const TextInputTarget& shownTextInput() const { return shownTextInput_; }
    void setFullscreen(bool on) override { fullscreen_ = on; }

    // The size an image file declares: an SVG's width/height (or viewBox), a PNG's header.
    // False when the file cannot be read or declares no size.
    static bool readImageSize(const std::string& path, Vec2& size);

private:
    Vec2 window_;
    double clock_ = 0;
    std::vector<InputEvent> queued_;
    std::vector<double> waits_;
    DrawList lastFrame_;
    TextInputTarget shownTextInput_;
    long long renderCount_ = 0;
    std::map<std::string, SpriteId> spriteIds_;
    std::vector<std::string> spritePaths_;
    std::vector<Vec2> spriteSizes_;
    HeadlessTextMetrics text_;
    HeadlessAudio audio_;
    std::string clipboard_;
    bool textInput_ = false;
    bool fullscreen_ = false;
};

}  // namespace platform
