#include "puzzle/PrefabGoldJian.h"

#include <string>

void PrefabGoldJian::InitData(platform::Vec3 _localPosition, int _num) {
    transform().localScale = platform::Vec3::uniform(1.5f);
    transform().localPosition = _localPosition;
    if (textNum) textNum->text = std::to_string(_num);
    if (image) image->TweenAlpha(0.0f, LIFETIME);
    if (textNum) textNum->TweenAlpha(0.0f, LIFETIME);
    gameObject().TweenLocalY(RISE_TO_Y, LIFETIME);
    Invoke("DestroySelf", LIFETIME, [this] { DestroySelf(); });
}

void PrefabGoldJian::DestroySelf() { gameObject().Destroy(); }
