#include "screens/ViewlLoading.h"

#include "player/Tools.h"

void ViewlLoading::Start() {
    Tools::PlayAnimation(ani, CLIP_ENTRY);
    isStart = false;
}

void ViewlLoading::Play0(int t) {
    if (isStart) return;
    isStart = true;
    ani->transform().localPosition = {0, 0, 0};
    time = static_cast<float>(t);
    ani->SetTime(CLIP_ENTRY, 0);
    ani->Stop();
    ani->Play(CLIP_ENTRY);
    Invoke("Play1", ENTRY_SECONDS, [this] { Play1(); });
}

void ViewlLoading::Play1() {
    ani->transform().localPosition = {0, 0, 0};
    ani->Stop();
    ani->Play(CLIP_HOLD);
    Invoke("Play2", time, [this] { Play2(); });
}

void ViewlLoading::Play2() {
    ani->Stop();
    ani->Play(CLIP_EXIT);
    Invoke("Hide", EXIT_SECONDS, [this] { Hide(); });
}

void ViewlLoading::Hide() {
    isStart = false;
    gameObject().SetActive(false);
}
