#include "screens/ViewlLoading.h"

void ViewlLoading::Start() {}
void ViewlLoading::Play0(int) {}
void ViewlLoading::Play1() {}
void ViewlLoading::Play2() {}
void ViewlLoading::Hide() {}
