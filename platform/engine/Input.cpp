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
    if (held_.count(Key::Mouse0) == 0 && up_.count(Key::Mouse0) == 0) pointerPress_ = 0;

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
    spent_.erase(key);  // pressed again: a new press (a release was missed)
    if (held_.insert(key).second) {
        down_.insert(key);
        if (key == Key::Mouse0) {
            pointerPress_ = ++lastPointerPress_;
            pressOnWidget_ = false;
        }
    }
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
            if (spent_.erase(event.key) > 0) break;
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

    if (spentFingers_.count(event.pointer) > 0) {
        if (event.type == InputEvent::Type::PointerMove) return;
        spentFingers_.erase(event.pointer);
        if (event.type == InputEvent::Type::PointerUp) return;
    }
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

void Input::EndPresses() {
    // A key pressed and released within this frame has ended already: nothing to wait for.
    for (int key : held_)
        if (releaseNextFrame_.count(key) == 0) spent_.insert(key);
    held_.clear();
    down_.clear();
    up_.clear();
    releaseNextFrame_.clear();
    pointerPress_ = 0;
    for (const TouchState& t : touchStates_)
        if (t.touch.phase != TouchPhase::Ended && !t.endPending) spentFingers_.insert(t.touch.fingerId);
    touchStates_.clear();
    rebuildTouches();
}

void Input::rebuildTouches() {
    touches_.clear();
    for (const auto& t : touchStates_) touches_.push_back(t.touch);
}

}  // namespace platform
