#pragma once
// The game's three messages to the player, shown in the message panel.

#include <string>

class LanguageData {
public:
    static inline const std::string GOLD_NOT_ENOUTH = "gold not enough";
    static inline const std::string BUY_ROLE_SUCCESS = "role buy success";
    static inline const std::string VIEWSELECT_LEVEL_UNLOCK = "level not  open";
};
