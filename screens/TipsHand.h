#pragma once
// A hint object that hides itself at the first tap or click after it is shown.

#include "platform/engine/Component.h"

class TipsHand : public platform::Component {
public:
    void ClosePanel();

protected:
    void OnEnable() override;
    void Update(float dt) override;
};
