// LanguageData is a table of constants; this source keeps the header compiled on its own.
#include "player/LanguageData.h"
