#include "puzzle/Player.h"

#include "puzzle/GameController.h"

platform::Animator* Player::CurrentAnimator() const {
    const int skin = GameController::GetInstance().curPlayerID;
    if (skin < 0 || skin >= static_cast<int>(objAni.size())) return nullptr;
    return objAni[static_cast<std::size_t>(skin)];
}

void Player::InitData() {
    for (platform::Animator* ani : objAni)
        if (ani) ani->gameObject().SetActive(false);
    if (platform::Animator* ani = CurrentAnimator()) ani->gameObject().SetActive(true);
}

void Player::PlayPlayerAnimation(Direction dir) {
    const std::string* state = nullptr;
    switch (dir) {
        case Direction::DOWN: state = &anim_down; break;
        case Direction::UP: state = &anim_up; break;
        case Direction::LEFT:
            transform().localScale = {-1, 1, 1};
            state = &anim_left;
            break;
        case Direction::RIGHT:
            transform().localScale = {1, 1, 1};
            state = &anim_right;
            break;
    }
    if (!state) return;
    if (platform::Animator* ani = CurrentAnimator()) ani->Play(*state);
}

std::vector<platform::GameObject*> Player::Looks() const {
    std::vector<platform::GameObject*> looks;
    for (platform::Animator* ani : objAni)
        if (ani) looks.push_back(&ani->gameObject());
    return looks;
}

void Player::OnSlideStart() {
    if (platform::Animator* ani = CurrentAnimator()) ani->speed = WALK_SPEED;
}

void Player::OnSlideEnd() {
    if (platform::Animator* ani = CurrentAnimator()) ani->speed = 1;
}
