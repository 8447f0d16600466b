#pragma once
// An on-screen direction button of the puzzle screen. The player moves while a touch (or the
// pressed mouse) is over it: entering starts the held direction, leaving or releasing ends
// it. A touch that a swipe already owns is ignored.

#include "platform/engine/Component.h"
#include "platform/engine/ui/PointerHandlers.h"
#include "puzzle/core/Direction.h"

class ViewGame;

class ButtonDirection : public platform::Component,
                        public platform::PointerEnterHandler,
                        public platform::PointerExitHandler,
                        public platform::PointerDownHandler,
                        public platform::PointerUpHandler {
public:
    static constexpr float HELD_SCALE = 1.2f;

    Direction dir_value = Direction::DOWN;

    void PointEnter();
    void PointExit();
    void PointDown();
    void PointUp();

    void OnPointerEnter(const platform::PointerEventData&) override { PointEnter(); }
    void OnPointerExit(const platform::PointerEventData&) override { PointExit(); }
    void OnPointerDown(const platform::PointerEventData&) override { PointDown(); }
    void OnPointerUp(const platform::PointerEventData&) override { PointUp(); }

private:
    // The puzzle screen the button is on.
    ViewGame* Game() const;
};
