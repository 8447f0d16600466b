#pragma once
// Drives an Engine on a HeadlessBackend with scripted input, frame by frame, for scene tests
// and scripted runs. Every input call queues its event and runs one frame, so its effect is
// visible when the call returns; tapKey and tapObject run two (press, then release).
// queue() + step() put several events into one frame.
//
//     HeadlessDriver driver;
//     driver.engine().registerScene("Game", buildGameScene);
//     driver.engine().LoadScene("Game");
//     driver.tapObject("buttonStart");
//     driver.pressKey(Key::UpArrow);
//     driver.advance(1.0);

#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/headless/HeadlessBackend.h"

namespace platform {

class HeadlessDriver {
public:
    explicit HeadlessDriver(Vec2 windowPixels = {kCanvasWidth, kCanvasHeight}, float frameSeconds = 1.0f / 60);

    HeadlessBackend& backend() { return backend_; }
    HeadlessAudio& audio() { return backend_.recordedAudio(); }
    Engine& engine() { return engine_; }
    Scene& scene() { return engine_.scene(); }
    Input& input() { return engine_.input(); }
    float frameSeconds() const { return frameSeconds_; }

    // Frames of fixed length.
    void step(int frames = 1);
    void advance(double seconds);  // as many frames as it takes for that much time to pass

    // Keys (game key codes, Key::).
    void pressKey(int key);
    void releaseKey(int key);
    void tapKey(int key);

    // The pointer (0 = mouse or first finger), in canvas units or in window pixels (y up).
    void pointerDown(Vec2 canvas, int pointer = 0);
    void pointerMove(Vec2 canvas, int pointer = 0);
    void pointerUp(Vec2 canvas, int pointer = 0);
    void pointerDownPixels(Vec2 window, int pointer = 0);
    void pointerMovePixels(Vec2 window, int pointer = 0);
    void pointerUpPixels(Vec2 window, int pointer = 0);
    void setTouch(bool touch) { touch_ = touch; }  // pointer events come from a touch screen

    // Press and release at the centre of the named object's rect (a name or path of an
    // active object). False when there is no such object or when the tap lands on
    // something else drawn over it (the tap still happens then).
    bool tapObject(std::string_view nameOrPath);
    Vec2 canvasCentreOf(const GameObject& object) const;

    // Text typed on the platform's keyboard.
    void type(std::string_view text);

    void queue(const InputEvent& event) { backend_.queue(event); }

private:
    void pointer(InputEvent::Type type, Vec2 window, int pointer);

    HeadlessBackend backend_;
    Engine engine_;
    float frameSeconds_;
    bool touch_ = false;
};

}  // namespace platform
