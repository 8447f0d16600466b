#pragma once
// A touch joystick: a base image with a knob that follows the finger up to maxL from the
// base's centre. Every frame it reports the knob's direction through OnValueChanged (length
// 1 for a displaced knob within 70 units, (0, 0) at rest) and keeps the knob's angle of the
// last drag (right 180, up 270, left 360, down 90).
//
// Layout: the component sits on the touch area's object (imgTouchRect), the base (imgBk) is
// a child of the touch area and the knob (imgControl) a child of the base, at its centre when
// at rest. Build() makes that layout.

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Vec3.h"
#include "platform/engine/ui/PointerHandlers.h"

namespace platform {
class Image;
}

enum class E_JoystickType {
    Normal = 0,        // the base stays where the scene put it and is always visible
    CanChangePos = 1,  // the base appears where the touch starts and hides on release
    CanMove = 2,       // as CanChangePos, and the base follows a finger beyond the radius
};

// The knob's direction, reported every frame.
class JoystickEvent : public platform::Event<platform::Vec2> {};

class JoystickPanel : public platform::Component,
                      public platform::PointerDownHandler,
                      public platform::PointerUpHandler,
                      public platform::DragHandler {
public:
    E_JoystickType type = E_JoystickType::CanMove;
    float maxL = 70;
    platform::Image* imgTouchRect = nullptr;
    platform::Image* imgBk = nullptr;
    platform::Image* imgControl = nullptr;
    float angle = 0;
    JoystickEvent OnValueChanged;

    // Makes a joystick under parent: a touch area of areaSize centred at areaCentre (drawn
    // transparent), a base of baseDiameter with the base sprite at the area's centre, and a
    // knob of knobDiameter with the knob sprite. Null (and a log line) without a parent.
    static JoystickPanel* Build(platform::GameObject* parent, platform::Vec2 areaCentre, platform::Vec2 areaSize,
                                platform::SpriteId baseSprite, platform::SpriteId knobSprite,
                                E_JoystickType type = E_JoystickType::CanMove, float baseDiameter = 220,
                                float knobDiameter = 104);

    void OnPointerDown(const platform::PointerEventData& event) override;
    void OnDrag(const platform::PointerEventData& event) override;
    void OnPointerUp(const platform::PointerEventData& event) override;

protected:
    void Start() override;
    void Update(float dt) override;

private:
    bool wired();
    void showBase(bool show);

    bool reportedMissing_ = false;
};
