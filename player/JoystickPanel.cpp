/*
 * Turns touches into a knob position and reports that position as a direction every frame. The
 * pointer handlers only move the base and the knob; Update() reads the knob's local position back
 * and raises the event, so that position is the state they share. Build() creates the nested
 * objects whose local coordinates the handlers rely on.
 */
#include "player/JoystickPanel.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/log/DebugLog.h"
#include "player/Tools.h"

using platform::Vec2;
using platform::Vec3;

namespace {

// The report divides the knob's position by this, not by maxL.
constexpr float kReportDivisor = 70;

}  // namespace

JoystickPanel* JoystickPanel::Build(platform::GameObject* parent, Vec2 areaCentre, Vec2 areaSize,
                                    platform::SpriteId baseSprite, platform::SpriteId knobSprite, E_JoystickType type,
                                    float baseDiameter, float knobDiameter) {
    if (!parent) {
        platform::DebugLog::error("JoystickPanel::Build: no parent object");
        return nullptr;
    }
    platform::GameObject* area = parent->CreateChild("JoystickPanel");
    area->transform().localPosition = {areaCentre.x, areaCentre.y, 0};
    area->transform().size = areaSize;
    auto* touchRect = area->AddComponent<platform::Image>();
    touchRect->color = {1, 1, 1, 0};  // catches touches, draws nothing

    platform::GameObject* base = area->CreateChild("imgBk");
    base->transform().size = {baseDiameter, baseDiameter};
    auto* baseImage = base->AddComponent<platform::Image>();
    baseImage->sprite = baseSprite;

    platform::GameObject* knob = base->CreateChild("imgControl");
    knob->transform().size = {knobDiameter, knobDiameter};
    auto* knobImage = knob->AddComponent<platform::Image>();
    knobImage->sprite = knobSprite;

    auto* panel = area->AddComponent<JoystickPanel>();
    panel->type = type;
    panel->imgTouchRect = touchRect;
    panel->imgBk = baseImage;
    panel->imgControl = knobImage;
    return panel;
}

bool JoystickPanel::wired() {
    if (imgTouchRect && imgBk && imgControl) return true;
    // The handlers ask on every event, so the error is logged once per panel.
    if (!reportedMissing_) {
        platform::DebugLog::error("JoystickPanel on " + gameObject().name() + ": images not wired");
        reportedMissing_ = true;
    }
    return false;
}

void JoystickPanel::showBase(bool show) { imgBk->gameObject().SetActive(show); }

void JoystickPanel::Start() {
    if (!wired()) return;
    // These types show the base only while a touch lasts.
    if (type != E_JoystickType::Normal) showBase(false);
}

void JoystickPanel::OnPointerDown(const platform::PointerEventData& event) {
    if (!wired()) return;
    showBase(true);
    if (type == E_JoystickType::Normal) return;
    Vec2 local;
    // The point is in the touch area's coordinates, which are also the base's when the base is its
    // direct child.
    if (imgTouchRect->gameObject().ScreenToLocal(event.position, local))
        imgBk->transform().localPosition = {local.x, local.y, 0};
}

void JoystickPanel::OnDrag(const platform::PointerEventData& event) {
    if (!wired()) return;
    Vec2 p;
    if (!imgBk->gameObject().ScreenToLocal(event.position, p)) return;
    // A reference, so each assignment to `knob` moves the image itself.
    Vec3& knob = imgControl->transform().localPosition;
    knob = {p.x, p.y, 0};
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    // With maxL 70 and a finger at (60, 80), length is 100 and direction (0.6, 0.8). The knob
    // stops at (42, 56), and a CanMove base at scale 1 shifts by the excess of 30, that is (18,
    // 24).
    if (length > maxL) {
        const Vec3 direction{p.x / length, p.y / length, 0};
        if (type == E_JoystickType::CanMove) {
            // The excess is in the base's own units; its position is in its parent's.
            platform::Transform& base = imgBk->transform();
            base.localPosition += platform::scaled(direction * (length - maxL), base.localScale);
        }
        knob = direction * maxL;
    }
    // A knob exactly on the centre has no direction: the last angle stays.
    const float knobAngle = Tools::GetAngle_360(knob, Vec3{});
    if (std::isfinite(knobAngle)) angle = knobAngle;
}

void JoystickPanel::OnPointerUp(const platform::PointerEventData&) {
    if (!wired()) return;
    // Back at the centre, the knob makes Update() report (0, 0), while `angle` keeps its last
    // value.
    imgControl->transform().localPosition = {};
    if (type != E_JoystickType::Normal) showBase(false);
}

void JoystickPanel::Update(float) {
    if (!imgControl) return;
    const Vec3 knob = imgControl->transform().localPosition;
    const float d = Tools::GetTwointDistance2D(knob, Vec3{});
    // Dividing by the distance gives length 1: knob (30, 40) with d 50 reports (0.6, 0.8). At rest
    // the fixed divisor avoids a division by zero, and beyond 70 units the reported length exceeds
    // 1.
    const float divisor = d > kReportDivisor || d <= 0 ? kReportDivisor : d;
    OnValueChanged.Invoke(Vec2{knob.x / divisor, knob.y / divisor});
}
