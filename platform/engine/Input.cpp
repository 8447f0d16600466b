#include "platform/engine/Input.h"

#include <algorithm>

namespace platform {

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return {};
    return touches_[static_cast<size_t>(index)];
}

void Input::beginFrame(Vec2 windowPixels) {
    window_ = windowPixels;
    down_.clear();
    up_.clear();
    typed_.clear();
    for (int key : releaseNextFrame_) release(key);
    releaseNextFrame_.clear();

    std::erase_if(touchStates_, [](const TouchState& t) { return t.touch.phase == TouchPhase::Ended; });
    for (auto& t : touchStates_) {
        if (t.endPending) {
            t.touch.phase = TouchPhase::Ended;
            t.endPending = false;
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
        t.touch.deltaPosition = {0, 0};
        t.lastFramePosition = t.touch.position;
    }
    rebuildTouches();
}

void Input::press(int key) {
    if (held_.insert(key).second) down_.insert(key);
    releaseNextFrame_.erase(key);
}

void Input::release(int key) {
    // Reported even when the press was never seen (held since before start-up).
    held_.erase(key);
    up_.insert(key);
}

void Input::apply(const InputEvent& event) {
    switch (event.type) {
        case InputEvent::Type::KeyDown:
            if (event.key != Key::Mouse0 && !(event.key == Key::Return && textFromTextBox_)) keysInUse_ = true;
            press(event.key);
            break;
        case InputEvent::Type::KeyUp:
            // A press and release inside one frame: GetKeyDown this frame, GetKeyUp the next,
            // so a poll in between sees the press.
            if (down_.count(event.key) > 0) releaseNextFrame_.insert(event.key);
            else release(event.key);
            break;
        case InputEvent::Type::PointerDown:
        case InputEvent::Type::PointerMove:
        case InputEvent::Type::PointerUp: pointerEvent(event); break;
        case InputEvent::Type::Text:
            typed_ += event.text;
            textEverArrived_ = true;
            textFromTextBox_ = false;
            break;
        case InputEvent::Type::TextReplace:
            textEverArrived_ = true;
            textFromTextBox_ = true;
            break;
        case InputEvent::Type::Resize:
        case InputEvent::Type::Quit: break;
    }
}

void Input::pointerEvent(const InputEvent& event) {
    if (event.type == InputEvent::Type::PointerDown) keysInUse_ = false;
    if (event.pointer == 0) {
        mousePosition_ = event.pos;
        if (event.type == InputEvent::Type::PointerDown) press(Key::Mouse0);
        if (event.type == InputEvent::Type::PointerUp) {
            InputEvent up;
            up.type = InputEvent::Type::KeyUp;
            up.key = Key::Mouse0;
            apply(up);
        }
    }
    if (!event.touch) return;

    auto it = std::find_if(touchStates_.begin(), touchStates_.end(),
                           [&](const TouchState& t) { return t.touch.fingerId == event.pointer; });
    if (event.type == InputEvent::Type::PointerDown) {
        if (it == touchStates_.end()) {
            TouchState t;
            t.touch.fingerId = event.pointer;
            t.touch.position = event.pos;
            t.touch.phase = TouchPhase::Began;
            t.lastFramePosition = event.pos;
            touchStates_.push_back(t);
        }
    } else if (it != touchStates_.end()) {
        it->touch.position = event.pos;
        it->touch.deltaPosition = {event.pos.x - it->lastFramePosition.x, event.pos.y - it->lastFramePosition.y};
        if (event.type == InputEvent::Type::PointerMove) {
            if (it->touch.phase == TouchPhase::Stationary) it->touch.phase = TouchPhase::Moved;
        } else if (it->touch.phase == TouchPhase::Began) {
            it->endPending = true;
        } else {
            it->touch.phase = TouchPhase::Ended;
        }
    }
    rebuildTouches();
}

void Input::rebuildTouches() {
    touches_.clear();
    for (const auto& t : touchStates_) touches_.push_back(t.touch);
}

}  // namespace platform
