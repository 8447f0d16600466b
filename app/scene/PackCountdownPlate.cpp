#include "app/scene/PackCountdownPlate.h"

#include <charconv>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Label.h"
#include "player/LocalData.h"

bool PackCountdownPlate::CountsDays(const std::string& countdownText) {
    int days = 0;
    const char* end = countdownText.data() + countdownText.size();
    const auto [stop, error] = std::from_chars(countdownText.data(), end, days);
    return error == std::errc() && stop == end && days > 0;
}

void PackCountdownPlate::OnEnable() { Refresh(); }

void PackCountdownPlate::Update(float) { Refresh(); }

void PackCountdownPlate::Refresh() {
    if (!plate || !countdown) return;
    const auto& goldState = (shop ? shop->Session() : GameSession::Game()).Save().goldState;
    const bool locked = packIndex >= 0 && packIndex < static_cast<int>(goldState.size()) &&
                        goldState[static_cast<size_t>(packIndex)] == 0;
    const bool waiting = locked && CountsDays(countdown->text);
    if (plate->activeSelf() != waiting) plate->SetActive(waiting);
}
