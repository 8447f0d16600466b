#pragma once
// Input state of the current frame, gathered from the backend's events before any update:
// keys by the game's key codes (Backend.h Key::), mouse button 0 (also key 323) with the
// pointer position, touches with their phases, and the window size. Positions are window
// pixels with y growing upwards.
//
// A press belongs to the screen where it began. EndPresses (the game's screen changed) spends
// every press under way: from then on it reads as not pressed (no GetKeyDown for the rest of
// the frame, no GetKey, no GetKeyUp at its release, no touch), and only a new press counts.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Backend.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // window pixels, y up
    Vec2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    bool GetKeyDown(int key) const { return down_.count(key) > 0; }
    bool GetKeyUp(int key) const { return up_.count(key) > 0; }
    bool GetKey(int key) const { return held_.count(key) > 0; }
    bool anyKey() const { return !held_.empty(); }        // keys and buttons, mouse included
    bool anyKeyDown() const { return !down_.empty(); }

    // Mouse button 0 is the primary pointer (a touch acts as it too); other buttons are
    // never pressed.
    bool GetMouseButtonDown(int button) const { return button == 0 && GetKeyDown(Key::Mouse0); }
    bool GetMouseButton(int button) const { return button == 0 && GetKey(Key::Mouse0); }
    bool GetMouseButtonUp(int button) const { return button == 0 && GetKeyUp(Key::Mouse0); }
    Vec2 mousePosition() const { return mousePosition_; }
    // The primary pointer's press: a number of its own for every press, kept through the
    // frame of its release; 0 while there is none or once it is spent. A reader that follows
    // a press from its start follows it only while this number stays the same.
    std::uint32_t pointerPress() const { return pointerPress_; }
    // Whether the primary pointer's press began on a widget (a raycast target of the UI): the
    // press is the widget's, not the screen's around it.
    bool pointerPressOnWidget() const { return pointerPress_ != 0 && pressOnWidget_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    Touch GetTouch(int index) const;  // a default Touch when out of range

    int screenWidth() const { return static_cast<int>(window_.x); }
    int screenHeight() const { return static_cast<int>(window_.y); }

    // Text typed this frame (UTF-8).
    const std::string& inputString() const { return typed_; }
    // Whether any text has arrived since the program started, typed or put in by the front
    // end's own text box (a phone's keyboard, pasting, an input method): a keyboard exists.
    bool textEverArrived() const { return textEverArrived_; }

    // Whether the player is on keys (a keyboard, a remote, a gamepad) rather than a finger or
    // the mouse: a pointer press switches to the pointer, a key press back to keys. Keys until
    // the first press of either. Text alone (a phone's own keyboard) switches nothing, nor
    // does Return after text from the front end's own text box (that keyboard's Enter).
    bool keysInUse() const { return keysInUse_; }

    // Engine side: a new frame starts; then every event of the frame is applied in order.
    void beginFrame(Vec2 windowPixels);
    void apply(const InputEvent& event);
    // Spends every press under way (keys, buttons, the pointer, touches); see above.
    void EndPresses();
    // The event system tells where the primary pointer's press began.
    void setPointerPressOnWidget(bool onWidget) { pressOnWidget_ = onWidget; }
    // Something is held (a key, a button, a touch): the screen may be changing each frame.
    bool holding() const { return !held_.empty() || !touches_.empty(); }

private:
    void press(int key);
    void release(int key);
    void pointerEvent(const InputEvent& event);

    std::set<int> held_, down_, up_;
    std::set<int> releaseNextFrame_;  // pressed and released within one frame
    std::set<int> spent_;             // held down still, but spent: their release is not told
    std::uint32_t pointerPress_ = 0;
    std::uint32_t lastPointerPress_ = 0;
    bool pressOnWidget_ = false;
    Vec2 mousePosition_;
    Vec2 window_{kCanvasWidth, kCanvasHeight};
    std::string typed_;
    bool keysInUse_ = true;
    bool textFromTextBox_ = false;  // the last text came whole from the front end's text box
    bool textEverArrived_ = false;

    struct TouchState {
        Touch touch;
        Vec2 lastFramePosition;
        bool endPending = false;  // ended in the frame it began: shown as Began, ends next frame
    };
    std::vector<TouchState> touchStates_;
    std::set<int> spentFingers_;  // touches still down, but spent
    std::vector<Touch> touches_;
    void rebuildTouches();
};

}  // namespace platform
