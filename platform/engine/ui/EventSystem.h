#pragma once
// Routes pointer and text input to the UI of the active scene. Hit-testing goes in reverse
// drawing order (topmost first) over active, not destroyed objects with a raycast-target
// graphic whose rect contains the point. A mouse acts as one touch: enter and leave reach
// objects only while the button is held, so hovering never presses anything.
//
// Per pointer: press → enter (hit object and its ancestors), then down; moving while held →
// leave / enter as the object under it changes, begin-drag once it has moved dragThreshold
// pixels, then drag; release → up, click (when released over the object that took the
// press), end-drag, then leave.
//
// A press belongs to the screen where it began: EndPresses (the game's screen changed)
// cancels every pointer under way, as a release over nothing (up without a click, end-drag,
// leave), and its later moves and its release reach nothing. A handler that ends the presses
// in the middle of an event stops that event's own delivery at once.

#include <map>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/PointerHandlers.h"

namespace platform {

class Engine;
class GameObject;
class InputField;

class EventSystem {
public:
    explicit EventSystem(Engine& engine) : engine_(engine) {}

    float dragThreshold = 10;  // window pixels

    void handle(const InputEvent& event);
    // The topmost raycast target under a point in canvas units, or null.
    GameObject* Raycast(Vec2 canvasPoint) const;
    std::vector<GameObject*> RaycastAll(Vec2 canvasPoint) const;  // topmost first

    // Keyboard focus for text input.
    InputField* focusedField() const { return focused_.get(); }
    void focus(InputField* field);
    void clearFocus();

    // Tells the backend about the focused field when anything of it has changed since the
    // last call (its text, its kind, where it is drawn); the engine calls it every frame.
    void publishTextInput();

    // Between events (not while its own event is being delivered).
    bool pointerHeld(int pointer) const { return pointers_.count(pointer) > 0; }
    void EndPresses();
    void reset();  // the scene changed

private:
    struct PointerState {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;
        Ref<GameObject> enter;  // object directly under the pointer
        Ref<GameObject> press;
        Ref<GameObject> drag;
    };
    void pointerDown(const InputEvent& event);
    void pointerMove(const InputEvent& event);
    void pointerUp(const InputEvent& event);
    // The presses were ended since serial was read.
    bool ended(unsigned serial) const { return endSerial_ != serial; }
    void cancel(PointerState& state);
    void dragTo(PointerState& state, Vec2 pos, unsigned serial);
    void enterAndExit(PointerState& state, GameObject* target, unsigned serial);
    GameObject* hitAt(Vec2 windowPixels) const;

    Engine& engine_;
    std::map<int, PointerState> pointers_;
    unsigned endSerial_ = 0;
    Ref<InputField> focused_;
    TextInputTarget published_;
    bool publishPending_ = false;  // a field has just taken the focus
};

}  // namespace platform
