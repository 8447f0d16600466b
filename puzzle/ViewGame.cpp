#include "puzzle/ViewGame.h"

ViewGame::ViewGame() {
    static constexpr std::int32_t DIRECTION_VALUES[8] = {1, 0, -1, 0, 0, -1, 0, 1};
    for (int d = 0; d < 4; ++d) {
        direction[d][0] = DIRECTION_VALUES[d * 2];
        direction[d][1] = DIRECTION_VALUES[d * 2 + 1];
    }
}

void ViewGame::Start() {}
void ViewGame::Update(float) {}

// The rest of the screen lands in the following commits.
void ViewGame::InitMap() {}
void ViewGame::Move(Direction) {}
void ViewGame::MoveTile(int, int, int, int, TileType) {}
void ViewGame::ChangeStep(int) {}
void ViewGame::AddStepBackData(int, int, int, int, int, int, int, int) {}
void ViewGame::BackStepMore() {}
void ViewGame::ClickStepBack() {}
void ViewGame::InitGame() {}
void ViewGame::SetGameState(GameState _state) { currentGameState = _state; }
void ViewGame::PauseGame() {}
void ViewGame::WinGame() {}
void ViewGame::Clear() {}
void ViewGame::ClickPause() {}
void ViewGame::ClickAgain() {}
void ViewGame::ClickJump() {}
bool ViewGame::GetGuidShow() const { return false; }
void ViewGame::CreateGoldJian(int) {}
platform::GameObject* ViewGame::CreatePiece(const platform::Template&, int, int) { return nullptr; }
platform::Vec3 ViewGame::GetLocalPosition(int, int) const { return {}; }
int ViewGame::GetSiblingIndex(platform::Vec3) const { return 0; }
void ViewGame::RefreshObjs() {}
void ViewGame::DetectInput() {}
void ViewGame::DetectInput2() {}
void ViewGame::SetDirection(bool, Direction) {}
void ViewGame::OnConsumeGoldSuccess() {}
void ViewGame::ClearHeldDirections() {}
void ViewGame::ResetStepRecords() {}
void ViewGame::ShowGold() {}
platform::GameObject* ViewGame::PlacePiece(const platform::Template&, int, int, bool) { return nullptr; }
void ViewGame::SortPiece(platform::GameObject&) {}
