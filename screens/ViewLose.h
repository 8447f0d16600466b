#pragma once
// The lose screen (step Lose). A level cannot be lost, so no screen change shows it.

#include "platform/engine/Component.h"

class ViewLose : public platform::Component {
public:
    void InitData();
};
