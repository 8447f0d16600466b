#include "screens/ViewLogo.h"

void ViewLogo::Start() {}
void ViewLogo::Update(float) {}
