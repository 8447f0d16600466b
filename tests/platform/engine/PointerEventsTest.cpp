// Hit-testing, buttons, pointer enter/leave/press/release/click, drags, screen-to-local.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventTrigger.h"
#include "platform/engine/ui/Image.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

struct Journal : Component,
                 PointerEnterHandler,
                 PointerExitHandler,
                 PointerDownHandler,
                 PointerUpHandler,
                 PointerClickHandler {
    std::vector<std::string>* log = nullptr;
    void note(const char* what) { log->push_back(gameObject().name() + ":" + what); }
    void OnPointerEnter(const PointerEventData&) override { note("enter"); }
    void OnPointerExit(const PointerEventData&) override { note("exit"); }
    void OnPointerDown(const PointerEventData&) override { note("down"); }
    void OnPointerUp(const PointerEventData&) override { note("up"); }
    void OnPointerClick(const PointerEventData&) override { note("click"); }
};

struct Dragger : Component, BeginDragHandler, DragHandler, EndDragHandler {
    std::vector<std::string> log;
    std::vector<Vec2> localPositions;
    void OnBeginDrag(const PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(const PointerEventData& e) override {
        log.push_back("drag");
        Vec2 local;
        if (gameObject().ScreenToLocal(e.position, local)) localPositions.push_back(local);
    }
    void OnEndDrag(const PointerEventData&) override { log.push_back("end"); }
};

class PointerEventsTest : public ::testing::Test {
protected:
    GameObject* box(const std::string& name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = driver.scene().CreateObject(name, parent);
        o->transform().localPosition = {centre.x, centre.y, 0};
        o->transform().size = size;
        o->AddComponent<Image>();
        return o;
    }
    Journal* journal(GameObject* o) {
        auto* j = o->AddComponent<Journal>();
        j->log = &log;
        return j;
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    HeadlessDriver driver;
};

using Log = std::vector<std::string>;

TEST_F(PointerEventsTest, HitTestingTakesTheTopmostActiveRaycastTarget) {
    GameObject* back = box("back", {0, 0}, {400, 400});
    GameObject* front = box("front", {60, 0}, {100, 100});
    GameObject* child = box("child", {0, 0}, {20, 20}, back);  // drawn over back, under front
    EventSystem& events = driver.engine().eventSystem();

    EXPECT_EQ(events.Raycast({50, 0}), front);
    EXPECT_EQ(events.Raycast({0, 0}), child);
    EXPECT_EQ(events.Raycast({-150, 0}), back);
    EXPECT_EQ(events.Raycast({300, 0}), nullptr);
    EXPECT_EQ(events.RaycastAll({0, 0}), (std::vector<GameObject*>{child, back}));

    front->SetActive(false);
    EXPECT_EQ(events.Raycast({50, 0}), back);
    back->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(events.Raycast({-150, 0}), nullptr);
    EXPECT_EQ(events.Raycast({0, 0}), child);
    Destroy(child);  // hidden and ignored at once, before the end of the frame
    EXPECT_EQ(events.Raycast({0, 0}), nullptr);

    child = box("child2", {0, 0}, {20, 20}, back);
    back->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(events.Raycast({0, 0}), nullptr);
}

TEST_F(PointerEventsTest, HitTestingFollowsScaleAndMirroring) {
    GameObject* layer = driver.scene().CreateObject("layer");
    layer->transform().localPosition = {100, 0, 0};
    layer->transform().localScale = {-2, 0.5f, 1};
    GameObject* piece = box("piece", {30, 0}, {20, 20}, layer);  // canvas x 100 - 60 = 40, 40 wide, 10 high
    EventSystem& events = driver.engine().eventSystem();
    EXPECT_EQ(events.Raycast({40, 0}), piece);
    EXPECT_EQ(events.Raycast({59, 4}), piece);
    EXPECT_EQ(events.Raycast({61, 0}), nullptr);
    EXPECT_EQ(events.Raycast({40, 6}), nullptr);
    layer->transform().localScale = {0, 1, 1};
    EXPECT_EQ(events.Raycast({100, 0}), nullptr);
}

TEST_F(PointerEventsTest, TapRunsEveryClickHandlerAndCodeCanInvokeTheSame) {
    GameObject* o = box("buttonStart", {0, 0}, {200, 80});
    auto* button = o->AddComponent<Button>();
    std::vector<int> calls;
    button->onClick.AddListener([&] { calls.push_back(1); });
    button->onClick.AddListener([&] { calls.push_back(2); });
    GameObject* label = box("label", {0, 0}, {100, 30}, o);  // a label over the button still taps it
    (void)label;
    EXPECT_TRUE(driver.tapObject("buttonStart"));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    button->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2}));

    button->interactable = false;
    driver.tapObject("buttonStart");
    EXPECT_EQ(calls.size(), 4u);
    button->Press();  // code is not stopped by interactable, as a direct invoke of the handlers
    EXPECT_EQ(calls.size(), 6u);

    button->interactable = true;
    o->GetComponent<Image>()->raycastTarget = false;
    GameObject* cover = box("cover", {0, 0}, {400, 400});
    EXPECT_FALSE(driver.tapObject("buttonStart"));
    EXPECT_EQ(calls.size(), 6u);
    Destroy(cover);
    driver.step();
    EXPECT_TRUE(driver.tapObject("buttonStart"));  // the label child still takes the tap
    EXPECT_EQ(calls.size(), 8u);
}

TEST_F(PointerEventsTest, ReleaseElsewhereIsNoClick) {
    GameObject* o = box("b", {0, 0}, {100, 100});
    int clicks = 0;
    o->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    driver.pointerDown({0, 0});
    driver.pointerMove({300, 0});
    driver.pointerUp({300, 0});
    EXPECT_EQ(clicks, 0);
    driver.pointerDown({300, 0});
    driver.pointerMove({0, 0});
    driver.pointerUp({0, 0});
    EXPECT_EQ(clicks, 0);  // the press did not start on it
}

TEST_F(PointerEventsTest, EnterAndLeaveOnlyWhileHeldAndInTouchOrder) {
    GameObject* left = box("left", {-100, 0}, {100, 100});
    GameObject* right = box("right", {100, 0}, {100, 100});
    journal(left);
    journal(right);

    // Moving without a press (hover) reaches nothing.
    driver.pointerMove({-100, 0});
    driver.pointerMove({100, 0});
    EXPECT_TRUE(take().empty());

    driver.pointerDown({-100, 0});
    EXPECT_EQ(take(), (Log{"left:enter", "left:down"}));
    driver.pointerMove({-90, 10});
    EXPECT_TRUE(take().empty());
    driver.pointerMove({100, 0});  // sliding onto the other button
    EXPECT_EQ(take(), (Log{"left:exit", "right:enter"}));
    driver.pointerUp({100, 0});
    EXPECT_EQ(take(), (Log{"left:up", "right:exit"}));  // no click: pressed on another object
    driver.pointerDown({100, 0});
    driver.pointerUp({100, 0});
    EXPECT_EQ(take(), (Log{"right:enter", "right:down", "right:up", "right:click", "right:exit"}));
}

TEST_F(PointerEventsTest, EnterGoesToTheHitObjectAndItsAncestorsUpToTheCommonOne) {
    GameObject* panel = box("panel", {0, 0}, {600, 400});
    GameObject* a = box("a", {-100, 0}, {100, 100}, panel);
    GameObject* b = box("b", {100, 0}, {100, 100}, panel);
    journal(panel);
    journal(a);
    journal(b);
    driver.pointerDown({-100, 0});
    EXPECT_EQ(take(), (Log{"a:enter", "panel:enter", "a:down"}));
    driver.pointerMove({100, 0});
    EXPECT_EQ(take(), (Log{"a:exit", "b:enter"}));  // still inside panel: no leave for it
    driver.pointerMove({0, 150});
    EXPECT_EQ(take(), (Log{"b:exit"}));
    driver.pointerUp({0, 150});
    EXPECT_EQ(take(), (Log{"a:up", "panel:exit"}));
}

TEST_F(PointerEventsTest, DragBeginsPastTheThresholdAndTakesThePointerFromAPressedButton) {
    GameObject* area = box("touchRect", {0, 0}, {600, 600});
    auto* dragger = area->AddComponent<Dragger>();
    GameObject* knob = box("knob", {0, 0}, {50, 50}, area);
    int clicks = 0;
    knob->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    journal(knob);

    driver.pointerDown({0, 0});
    driver.pointerMove({5, 0});  // under the threshold of 10 pixels
    EXPECT_TRUE(dragger->log.empty());
    driver.pointerMove({30, 40});
    EXPECT_EQ(dragger->log, (std::vector<std::string>{"begin", "drag"}));
    driver.pointerMove({0, 0});
    driver.pointerUp({0, 0});
    EXPECT_EQ(dragger->log, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    EXPECT_EQ(clicks, 0);  // the drag took over: the button got its release, no click
    EXPECT_EQ(take(), (Log{"knob:enter", "knob:down", "knob:exit", "knob:up", "knob:enter", "knob:exit"}));
    ASSERT_EQ(dragger->localPositions.size(), 2u);
    EXPECT_NEAR(dragger->localPositions[0].x, 30, 1e-3);
    EXPECT_NEAR(dragger->localPositions[0].y, 40, 1e-3);
}

TEST_F(PointerEventsTest, ScreenToLocalAtANonReferenceWindowSize) {
    // 1000 x 1000 window: scale = min(1000/1280, 1000/720) = 0.78125, canvas centred.
    HeadlessDriver wide{{1000, 1000}};
    GameObject* base = wide.scene().CreateObject("imgBk");
    base->transform().localPosition = {100, -50, 0};
    base->transform().localScale = {2, 2, 1};
    Vec2 local;
    ASSERT_TRUE(base->ScreenToLocal({500 + 0.78125f * 160, 500 + 0.78125f * 30}, local));  // canvas (160, 30)
    EXPECT_NEAR(local.x, 30, 1e-3);
    EXPECT_NEAR(local.y, 40, 1e-3);

    // Taps in window pixels land on the object drawn there.
    base->transform().size = {50, 50};
    base->AddComponent<Image>();
    int clicks = 0;
    base->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    wide.pointerDownPixels({500 + 0.78125f * 140, 500 + 0.78125f * -30});  // canvas (140, -30): inside
    wide.pointerUpPixels({500 + 0.78125f * 140, 500 + 0.78125f * -30});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(wide.input().screenWidth(), 1000);
    base->transform().localScale = {0, 2, 1};
    EXPECT_FALSE(base->ScreenToLocal({500, 500}, local));
}

TEST_F(PointerEventsTest, EventTriggerBindsPointerEventsToHandlers) {
    GameObject* o = box("buttonUp", {0, 0}, {100, 100});
    auto* trigger = o->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    trigger->onPointerEnter.AddListener([&](const PointerEventData&) { seen.push_back("enter"); });
    trigger->onPointerUp.AddListener([&](const PointerEventData&) { seen.push_back("up"); });
    trigger->onPointerExit.AddListener([&](const PointerEventData&) { seen.push_back("exit"); });
    driver.tapObject("buttonUp");
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "up", "exit"}));
}

TEST_F(PointerEventsTest, HiddenAndNotInteractableButtonsIgnoreTaps) {
    GameObject* panel = driver.scene().CreateObject("panel");
    GameObject* o = box("b", {0, 0}, {100, 100}, panel);
    int clicks = 0;
    o->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    panel->SetActive(false);
    driver.pointerDown({0, 0});
    driver.pointerUp({0, 0});
    panel->SetActive(true);
    panel->AddComponent<CanvasGroup>()->interactable = false;
    driver.tapObject("b");
    EXPECT_EQ(clicks, 0);
    panel->GetComponent<CanvasGroup>()->interactable = true;
    driver.tapObject("b");
    EXPECT_EQ(clicks, 1);
}

// Ends the presses from a pointer handler, as a button that changes the screen does.
struct PressEnder : Component, PointerDownHandler, PointerClickHandler {
    bool onDown = false;
    void OnPointerDown(const PointerEventData&) override {
        if (onDown) engine().EndPresses();
    }
    void OnPointerClick(const PointerEventData&) override {
        if (!onDown) engine().EndPresses();
    }
};

TEST_F(PointerEventsTest, EndingThePressesLetsGoOfWhatAPointerHoldsAndItsReleaseReachesNothing) {
    GameObject* panel = box("panel", {0, 0}, {600, 400});
    GameObject* b = box("b", {0, 0}, {100, 100}, panel);
    journal(panel);
    journal(b);
    int clicks = 0;
    b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    driver.pointerDown({0, 0});
    EXPECT_EQ(take(), (Log{"b:enter", "panel:enter", "b:down"}));
    driver.engine().EndPresses();
    EXPECT_EQ(take(), (Log{"b:up", "b:exit", "panel:exit"}));  // a release over nothing
    EXPECT_FALSE(driver.engine().eventSystem().pointerHeld(0));
    driver.pointerMove({200, 0});
    driver.pointerMove({0, 0});
    driver.pointerUp({0, 0});
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(clicks, 0);
    driver.tapObject("b");  // the next press is whole again
    EXPECT_EQ(take(), (Log{"b:enter", "panel:enter", "b:down", "b:up", "b:click", "b:exit", "panel:exit"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, AHandlerThatEndsThePressesStopsItsOwnEventAndEndsTheOtherPointers) {
    GameObject* opener = box("opener", {-100, 0}, {100, 100});
    journal(opener);
    auto* ender = opener->AddComponent<PressEnder>();
    GameObject* other = box("other", {100, 0}, {100, 100});
    journal(other);
    driver.setTouch(true);

    // Ended by the press itself: let go at once, and its release is no click.
    ender->onDown = true;
    driver.pointerDown({-100, 0});
    EXPECT_EQ(take(), (Log{"opener:enter", "opener:down", "opener:up", "opener:exit"}));
    driver.pointerUp({-100, 0});
    EXPECT_TRUE(take().empty());

    // Ended by a click while another finger holds another object: that finger is let go too.
    ender->onDown = false;
    driver.pointerDown({100, 0}, 1);
    driver.pointerDown({-100, 0}, 0);
    take();
    driver.pointerUp({-100, 0}, 0);
    EXPECT_EQ(take(), (Log{"opener:up", "opener:click", "other:up", "other:exit", "opener:exit"}));
    driver.pointerMove({-100, 0}, 1);
    driver.pointerUp({-100, 0}, 1);
    EXPECT_TRUE(take().empty());
}

TEST_F(PointerEventsTest, EndingThePressesEndsADragUnderWay) {
    GameObject* area = box("touchRect", {0, 0}, {600, 600});
    auto* dragger = area->AddComponent<Dragger>();
    driver.pointerDown({0, 0});
    driver.pointerMove({50, 0});
    EXPECT_EQ(dragger->log, (std::vector<std::string>{"begin", "drag"}));
    driver.engine().EndPresses();
    EXPECT_EQ(dragger->log, (std::vector<std::string>{"begin", "drag", "end"}));
    driver.pointerMove({100, 0});
    driver.pointerUp({100, 0});
    EXPECT_EQ(dragger->log, (std::vector<std::string>{"begin", "drag", "end"}));
}

}  // namespace
