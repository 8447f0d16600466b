#pragma once
// A second selection panel (step SelectMap) that no screen change shows; only its back and
// its not-playable buttons do anything. Its gold label shows the balance of the session it is
// given.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Label.h"
#include "player/GameSession.h"

class ViewSelectMap : public platform::Component, public GivenSession {
public:
    platform::Button* ButtonBack = nullptr;
    platform::Label* textGold = nullptr;
    platform::Button* buttonLeft = nullptr;
    platform::Button* buttonRight = nullptr;
    platform::GameObject* objParentCar = nullptr;
    platform::Template preCar;
    platform::Button* buttonPlay = nullptr;
    platform::Button* buttonPlayNot = nullptr;
    std::int32_t middleIndex = 0;
    std::int32_t leftIndex = 11;
    std::int32_t rightIndex = 1;

    void InitData();
    void ClickBack();
    void ClickLeft();
    void ClickRight();
    void ClickPlay();
    void ClickPlayNot();
    void RefurshCar();
    void CreatePreCar();

protected:
    void Start() override;
};
