#include "screens/PrefabButtonLevel.h"

void PrefabButtonLevel::Start() {}
void PrefabButtonLevel::InitData(std::int32_t i) { index = i; }
void PrefabButtonLevel::ClickLevel() {}
