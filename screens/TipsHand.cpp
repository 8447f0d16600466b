#include "screens/TipsHand.h"

void TipsHand::ClosePanel() {}
void TipsHand::OnEnable() {}
void TipsHand::Update(float) {}
