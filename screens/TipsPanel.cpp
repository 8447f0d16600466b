#include "screens/TipsPanel.h"

void TipsPanel::InitBaseData(const std::string&, UIStep) {}
void TipsPanel::ClosePanel() {}
void TipsPanel::Update(float) {}
