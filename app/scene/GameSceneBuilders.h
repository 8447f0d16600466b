#pragma once
// Builders of the game scene's parts that are not screens of the screen controller's own
// folder: the shop, the audio, the account services and the host activity bridge. Each
// object carries the name of the field or class that holds it.

#include <chrono>
#include <string>
#include <vector>

#include "app/scene/SpriteLoader.h"
#include "platform/engine/Backend.h"
#include "platform/engine/GameObject.h"
#include "player/GameSession.h"

class AndroidADAPI;
class AudioManager;
class DataLogin;
class NetClient;
class ViewShop;

// The shop over a veil: the tabs and the gold counter in the header, three skin cards or
// three gold-pack cards below. Hidden; the screen controller shows it with step Shop.
ViewShop* BuildShopPanel(platform::GameObject& parent, const SpriteLoader& sprite);

// Music and effects; the clip lists are in the audio manager's id order.
AudioManager* BuildAudioManager(platform::GameObject& parent, const std::vector<platform::ClipId>& music,
                                const std::vector<platform::ClipId>& effects);

struct ServerSettings {
    std::string webURL;
    std::string appId;
    std::chrono::milliseconds httpTimeout{15000};
};
// The game's session, kept on an object of its own: the gold ledger and the progress take it
// when the scene is complete (StartSession) and go back to the game's own when it ends.
class GameSessionKeeper : public platform::Component {
public:
    GameSession session;
    void StartSession();

protected:
    void OnDestroy() override;
};
GameSessionKeeper* BuildGameSession(platform::GameObject& parent);

// The account data (loads the stored account from its session's stores when the scene is
// built) and the server client, both of the session (null: the game's own).
DataLogin* BuildAccountData(platform::GameObject& parent, const GameSession* session = nullptr);
NetClient* BuildServerClient(platform::GameObject& parent, const ServerSettings& server,
                             const GameSession* session = nullptr);

// The bridge to the host activity; the host addresses it by its object's name.
AndroidADAPI* BuildHostBridge(platform::GameObject& parent);
