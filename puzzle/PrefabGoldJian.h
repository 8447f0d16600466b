#pragma once
// The floating gold amount (for example -50 after a paid undo): shown enlarged, it rises,
// fades out and destroys itself after two seconds.

#include "platform/engine/Component.h"
#include "platform/engine/Vec3.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Label.h"

class PrefabGoldJian : public platform::Component {
public:
    static constexpr float LIFETIME = 2.0f;
    static constexpr float RISE_TO_Y = 170.0f;

    platform::Label* textNum = nullptr;
    platform::Image* image = nullptr;

    void InitData(platform::Vec3 _localPosition, int _num);
    void DestroySelf();
};
