#pragma once
// The player piece: three skins, each an animation controller on its own child object, of
// which only the worn one is shown. A move plays the side, front or back view and mirrors
// the piece for moves to the left. A move slides the skins to the new cell (SlidingPiece),
// the worn one stepping at walking pace while it slides.

#include <array>
#include <string>
#include <vector>

#include "platform/engine/anim/Animator.h"
#include "puzzle/SlidingPiece.h"
#include "puzzle/core/Direction.h"

class Player : public SlidingPiece {
public:
    static constexpr float WALK_SPEED = 4;  // the step cycle's speed while sliding (at rest 1)

    std::array<platform::Animator*, 3> objAni{};  // one per skin
    std::string anim_down = "daiji";
    std::string anim_up = "daiji_hou";
    std::string anim_left = "daiji_ce";
    std::string anim_right = "daiji_ce";

    // Shows the skin of GameController.curPlayerID and hides the other two.
    void InitData();
    void PlayPlayerAnimation(Direction dir);

protected:
    std::vector<platform::GameObject*> Looks() const override;
    void OnSlideStart() override;
    void OnSlideEnd() override;

private:
    // The controller of the worn skin; null for a skin number outside 0 to 2.
    platform::Animator* CurrentAnimator() const;
};
