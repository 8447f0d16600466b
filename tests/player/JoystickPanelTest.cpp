// The on-screen joystick driven by real pointer events on the headless engine: knob and base
// placement for each type, the per-frame report, the release and the knob's angle.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ui/Image.h"
#include "platform/headless/HeadlessDriver.h"
#include "player/JoystickPanel.h"

using namespace platform;

namespace {

// Each test builds a fresh headless engine with one joystick, sends it presses, moves and releases
// in canvas units, and compares the knob, the base and the recorded reports with values worked out
// by hand. A listener added in build stores every report, and the checks read the newest one. Most
// drags are given as offsets from kPress, where a Normal base stands and where most presses land,
// so an offset is also the displacement the knob should show before clamping.
constexpr Vec2 kAreaCentre{-320, -180};
constexpr Vec2 kPress{-400, -200};  // canvas; also where the scene puts a Normal base

// Turns an offset from the base into a canvas point: at({30, 40}) is (-370, -160).
Vec2 at(Vec2 offset) { return {kPress.x + offset.x, kPress.y + offset.y}; }

class JoystickPanelTest : public ::testing::Test {
protected:
    // A fresh engine with a joystick in the lower left quarter of the screen.
    void build(E_JoystickType type, float maxL = 70) {
        // Replacing the driver destroys the previous engine together with its panel, so a test can
        // call build once for each type. The old reports are cleared so that they cannot satisfy a
        // check on the new panel.
        driverOwner = std::make_unique<HeadlessDriver>();
        reports.clear();
        GameObject* screen = driver().scene().CreateObject("ViewGame");
        screen->transform().size = {1280, 720};
        panel = JoystickPanel::Build(screen, kAreaCentre, {640, 360}, -1, -1, type);
        panel->maxL = maxL;
        // The base is placed relative to the area's centre: (-400 + 320, -200 + 180) is (-80,
        // -20).
        panel->imgBk->transform().localPosition = {kPress.x - kAreaCentre.x, kPress.y - kAreaCentre.y, 0};
        panel->OnValueChanged.AddListener([this](Vec2 v) { reports.push_back(v); });
        // The first frame lets the panel start, which hides a movable base, and delivers the
        // report at rest.
        driver().step();
    }
    // Measured from the base and in the base's own units, unlike baseCanvas, which gives a
    // position on the canvas.
    Vec3 knob() const { return panel->imgControl->transform().localPosition; }
    Vec3 baseCanvas() const { return panel->imgBk->gameObject().worldPosition(); }
    bool baseShown() const { return panel->imgBk->gameObject().activeSelf(); }
    // With no report yet the result is (-99, -99), which matches no expected value, so a missing
    // report fails the check.
    Vec2 lastReport() const { return reports.empty() ? Vec2{-99, -99} : reports.back(); }

    HeadlessDriver& driver() { return *driverOwner; }

    std::unique_ptr<HeadlessDriver> driverOwner;
    JoystickPanel* panel = nullptr;
    std::vector<Vec2> reports;
};

// For positions: looser than the overload for reports, but z must be exactly 0, so a knob that
// leaves its plane fails.
void expectNear(Vec3 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_EQ(got.z, 0) << what;
}
void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5) << what;
}

// One press, two drags and a release for each type. The offset (30, 40) is 50 long and reports
// (0.6, 0.8). The drag to 140 is clamped to the radius of 70, and only a CanMove base travels the
// remaining 70.
TEST_F(JoystickPanelTest, DragsPlaceKnobAndBaseForEachType) {
    struct Case {
        E_JoystickType type;
        bool hiddenAtRest;
        Vec2 baseAfterLongDrag;  // canvas, after the drag to 140 units up
    };
    const std::vector<Case> cases = {
        {E_JoystickType::Normal, false, kPress},
        {E_JoystickType::CanChangePos, true, kPress},
        {E_JoystickType::CanMove, true, at({0, 70})},  // dragged up by the 70 beyond the radius
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(c.type)));
        build(c.type);
        EXPECT_EQ(baseShown(), !c.hiddenAtRest);
        expectNear(lastReport(), {0, 0}, "at rest");

        driver().pointerDown(kPress);
        EXPECT_TRUE(baseShown());
        EXPECT_NEAR(baseCanvas().x, kPress.x, 1e-3);
        EXPECT_NEAR(baseCanvas().y, kPress.y, 1e-3);

        driver().pointerMove(at({30, 40}));
        expectNear(knob(), {30, 40}, "knob at (30, 40)");
        expectNear(lastReport(), {0.6f, 0.8f}, "report of (30, 40)");
        // acos(0.6) is about 53.13 degrees, so the expected angle is about 233.13.
        EXPECT_NEAR(panel->angle, 180 + std::acos(0.6) * 180 / 3.14159265358979, 1e-3);

        driver().pointerMove(at({0, 140}));
        expectNear(knob(), {0, 70}, "knob clamped to the radius");
        expectNear(lastReport(), {0, 1}, "report of the clamped knob");
        EXPECT_NEAR(panel->angle, 270, 1e-3);
        EXPECT_NEAR(baseCanvas().x, c.baseAfterLongDrag.x, 1e-3);
        EXPECT_NEAR(baseCanvas().y, c.baseAfterLongDrag.y, 1e-3);

        driver().pointerUp(at({0, 140}));
        expectNear(knob(), {0, 0}, "knob back at the centre");
        EXPECT_EQ(baseShown(), !c.hiddenAtRest);
        // The knob is back at once, but the zero report is checked after one more frame.
        driver().step();
        expectNear(lastReport(), {0, 0}, "report after the release");
        EXPECT_NEAR(panel->angle, 270, 1e-3);  // the angle of the last drag stays
    }
}

TEST_F(JoystickPanelTest, MovableBasesAppearWhereTheTouchStarts) {
    for (E_JoystickType type : {E_JoystickType::Normal, E_JoystickType::CanChangePos, E_JoystickType::CanMove}) {
        SCOPED_TRACE("type " + std::to_string(static_cast<int>(type)));
        build(type);
        const Vec2 press{-200, -300};
        driver().pointerDown(press);
        // A Normal base stays where the scene put it; the other two types jump to the finger.
        const Vec2 expected = type == E_JoystickType::Normal ? kPress : press;
        EXPECT_NEAR(baseCanvas().x, expected.x, 1e-3);
        EXPECT_NEAR(baseCanvas().y, expected.y, 1e-3);
        // The knob follows the finger relative to wherever the base is.
        driver().pointerMove({press.x + 20, press.y});
        // For a Normal base the finger ends at (220, -100) from the centre, about 241.7 long,
        // which clamps to about (63.7, -29.0). For the other types it is simply (20, 0).
        Vec2 relative{press.x + 20 - expected.x, press.y - expected.y};
        const float length = std::sqrt(relative.x * relative.x + relative.y * relative.y);
        if (length > 70) relative = {relative.x * 70 / length, relative.y * 70 / length};
        expectNear(knob(), relative, "knob relative to the base");
        driver().pointerUp({press.x + 20, press.y});
    }
}

// The angle is 180 plus the usual counterclockwise angle from the right: right 180, up 270, left
// 360 and down 90. Left gives 360, not 0.
TEST_F(JoystickPanelTest, AngleOfTheFourDirections) {
    build(E_JoystickType::CanChangePos);
    struct Case {
        Vec2 drag;
        float angle;
    };
    // The last two cases show that length does not matter: 200 units left is clamped, 35 units
    // down is half the radius, and both still report a unit vector.
    const std::vector<Case> cases = {{{70, 0}, 180}, {{0, 70}, 270}, {{-70, 0}, 360}, {{0, -70}, 90},
                                     {{-200, 0}, 360}, {{0, -35}, 90}};
    driver().pointerDown(kPress);
    for (const Case& c : cases) {
        driver().pointerMove(at(c.drag));
        EXPECT_NEAR(panel->angle, c.angle, 1e-3) << c.drag.x << ", " << c.drag.y;
        const float length = std::sqrt(c.drag.x * c.drag.x + c.drag.y * c.drag.y);
        expectNear(lastReport(), {c.drag.x / length, c.drag.y / length}, "unit report");
    }
    driver().pointerMove(kPress);  // the knob on the centre has no direction
    expectNear(knob(), {0, 0}, "knob on the centre");
    // The centre leaves the angle of the last case, (0, -35), in place.
    EXPECT_NEAR(panel->angle, 90, 1e-3);
    expectNear(lastReport(), {0, 0}, "centre report");
}

// The report's length is tied to 70, not to maxL. With maxL at 100 a knob at 90 reports 90 / 70,
// about 1.29, while (3, 4), only 5 long, is still stretched to a unit vector.
TEST_F(JoystickPanelTest, ReportDividesByFixedSeventy) {
    build(E_JoystickType::Normal, 100);
    driver().pointerDown(kPress);
    driver().pointerMove(at({0, 90}));  // within maxL 100, beyond 70
    expectNear(knob(), {0, 90}, "knob within the larger radius");
    expectNear(lastReport(), {0, 90.0f / 70}, "longer than 1");
    driver().pointerMove(at({3, 4}));  // small displacement: still a unit vector
    expectNear(lastReport(), {0.6f, 0.8f}, "small displacement");
    const size_t before = reports.size();
    driver().step(3);
    EXPECT_EQ(reports.size(), before + 3);  // one report every frame, held or not
    expectNear(lastReport(), {0.6f, 0.8f}, "held knob");
}

// With scale 2, a drag of 280 canvas units is 140 base units. The knob takes 70 of them and the
// base moves by the other 70, which is 140 on the canvas. The base's 140 plus the knob's 70 * 2
// puts the knob back at 280.
TEST_F(JoystickPanelTest, ScaledBaseFollowsTheFingerExactly) {
    build(E_JoystickType::CanMove);
    panel->imgBk->transform().localScale = {2, 2, 1};
    driver().pointerDown(kPress);
    driver().pointerMove(at({0, 280}));  // 140 of the base's units
    expectNear(knob(), {0, 70}, "knob clamped in base units");
    EXPECT_NEAR(baseCanvas().y, kPress.y + 140, 1e-3);
    // The knob sits under the finger again.
    EXPECT_NEAR(panel->imgControl->gameObject().worldPosition().y, kPress.y + 280, 1e-3);
}

TEST_F(JoystickPanelTest, TouchesOutsideTheAreaAreIgnored) {
    build(E_JoystickType::CanMove);
    // The area ends at x 0 and y 0, so this press misses it. The later move must not be taken as a
    // drag either, as no press began on the panel.
    driver().pointerDown({300, 200});
    EXPECT_FALSE(baseShown());
    driver().pointerMove({360, 260});
    expectNear(knob(), {0, 0}, "knob untouched");
    driver().pointerUp({360, 260});
}

}  // namespace
