#pragma once
// The level selection (step SelectLevel): ten pages of ten level buttons, turned with two
// arrows or a horizontal swipe, with ten fixed hand targets over the buttons of the page for
// the remote-control focus hand. The save and the progress are those of the session it is
// given.

#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Label.h"
#include "player/GameSession.h"

class ViewSelect : public platform::Component, public GivenSession {
public:
    static constexpr int PAGE_COUNT = 10;
    static constexpr int LEVELS_PER_PAGE = 10;
    static constexpr int HAND_INDEX_FIRST_LEVEL = 8;  // focus index of btnHans[0]

    platform::Button* ButtonBack = nullptr;
    platform::Label* textGold = nullptr;
    platform::Button* buttonLeft = nullptr;
    platform::Button* buttonRight = nullptr;
    std::array<platform::GameObject*, LEVELS_PER_PAGE> btnHans{};
    platform::GameObject* parentButtonLevel = nullptr;  // carries the grid layout
    platform::Template prefabButtonLevel;  // builds one level button with its PrefabButtonLevel
    std::int32_t curPage = 0;
    platform::Label* textPage = nullptr;
    // The level in view (the hand's tile, else the one last played, else the page's last open
    // one): its best and the best of all players, while the server has named one.
    platform::Label* textRecord = nullptr;
    bool recordOnTwoLines = false;  // the level and its best above the best of all (upright)
    float fingerActionSensitivity = 0;
    float fingerBeginX = 0;
    float fingerBeginY = 0;
    float fingerCurrentX = 0;
    float fingerCurrentY = 0;
    float fingerSegmentX = 0;
    float fingerSegmentY = 0;
    std::int32_t fingerTouchState = 0;
    std::uint32_t followedPress = 0;  // the pointer press of the swipe under way (Input::pointerPress)
    const std::int32_t FINGER_STATE_NULL = 0;
    const std::int32_t FINGER_STATE_TOUCH = 1;
    const std::int32_t FINGER_STATE_ADD = 2;

    void InitData();
    void RefrushPanelButtonLevel();
    void CreatePreCar(std::int32_t index, platform::Vec3 position);
    void RestHandBtnPos();
    // Presses the level button under hand target id - 8 (id is a focus index 8..17).
    void ClickHandFun(int id);
    void ClickLeft();
    void ClickRight();
    void ClickBack();
    // The level textRecord speaks of, and its text ("" when there is nothing to tell).
    int LevelInView() const;
    std::string RecordLine(int level, bool twoLines = false) const;

protected:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;

    void OnDestroy() override;

private:
    void updateSwipe();
    void ShowRecord();
    int progressListener_ = 0;
    int progressShown_ = 0;  // ProgressSync::ProgressChanges when the buttons were last set
};
