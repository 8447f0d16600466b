#include "platform/headless/HeadlessDriver.h"

#include <cmath>

namespace platform {

HeadlessDriver::HeadlessDriver(Vec2 windowPixels, float frameSeconds)
    : backend_(windowPixels), engine_(backend_), frameSeconds_(frameSeconds > 0 ? frameSeconds : 1.0f / 60) {
    engine_.setFixedDeltaTime(frameSeconds_);
}

void HeadlessDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        backend_.advanceClock(frameSeconds_);
        engine_.runFrame();
    }
}

void HeadlessDriver::advance(double seconds) {
    if (seconds <= 0) return;
    step(static_cast<int>(std::ceil(seconds / frameSeconds_ - 1e-6)));
}

void HeadlessDriver::pressKey(int key) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = key;
    queue(e);
    step();
}

void HeadlessDriver::releaseKey(int key) {
    InputEvent e;
    e.type = InputEvent::Type::KeyUp;
    e.key = key;
    queue(e);
    step();
}

void HeadlessDriver::tapKey(int key) {
    pressKey(key);
    releaseKey(key);
}

void HeadlessDriver::pointer(InputEvent::Type type, Vec2 window, int pointerId) {
    InputEvent e;
    e.type = type;
    e.pointer = pointerId;
    e.pos = window;
    e.touch = touch_;
    queue(e);
    step();
}

void HeadlessDriver::pointerDownPixels(Vec2 window, int p) { pointer(InputEvent::Type::PointerDown, window, p); }
void HeadlessDriver::pointerMovePixels(Vec2 window, int p) { pointer(InputEvent::Type::PointerMove, window, p); }
void HeadlessDriver::pointerUpPixels(Vec2 window, int p) { pointer(InputEvent::Type::PointerUp, window, p); }
void HeadlessDriver::pointerDown(Vec2 canvas, int p) { pointerDownPixels(engine_.canvasFit().toWindow(canvas), p); }
void HeadlessDriver::pointerMove(Vec2 canvas, int p) { pointerMovePixels(engine_.canvasFit().toWindow(canvas), p); }
void HeadlessDriver::pointerUp(Vec2 canvas, int p) { pointerUpPixels(engine_.canvasFit().toWindow(canvas), p); }

Vec2 HeadlessDriver::canvasCentreOf(const GameObject& object) const {
    Vec3 p = object.worldPosition();
    return {p.x, p.y};
}

bool HeadlessDriver::tapObject(std::string_view nameOrPath) {
    GameObject* target = engine_.scene().Find(nameOrPath);
    if (!target) return false;
    Vec2 at = canvasCentreOf(*target);
    GameObject* hit = engine_.eventSystem().Raycast(at);
    pointerDown(at);
    pointerUp(at);
    return hit && hit->IsChildOf(target);
}

void HeadlessDriver::type(std::string_view text) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = std::string(text);
    queue(e);
    step();
}

}  // namespace platform
