#include "screens/ViewLose.h"

// Nothing leads to the lose screen; its set-up has nothing to prepare.
void ViewLose::InitData() {}
