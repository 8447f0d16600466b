#include "account/DataLogin.h"
#include "account/NetClient.h"
#include "app/scene/GameSceneBuilders.h"
#include "platform/engine/audio/EffectSource.h"
#include "platform/engine/audio/MusicSource.h"
#include "player/AndroidADAPI.h"
#include "player/AudioManager.h"
#include "player/GoldLedger.h"
#include "player/LocalData.h"
#include "player/ProgressSync.h"

using namespace platform;

// Two sources on one object: the looping music and the one-shot effects.
AudioManager* BuildAudioManager(GameObject& parent, const std::vector<ClipId>& music, const std::vector<ClipId>& effects) {
    GameObject* object = parent.CreateChild("AudioManager");
    auto* audio = object->AddComponent<AudioManager>();
    audio->audioSourceMusic = object->AddComponent<MusicSource>();
    audio->audioSourceMusic->loop = true;
    if (!music.empty()) audio->audioSourceMusic->clip = music.front();
    audio->audioSourceSound = object->AddComponent<EffectSource>();
    audio->audioClipsMusic = music;
    audio->audioClipsOne = effects;
    return audio;
}

GameSessionKeeper* BuildGameSession(GameObject& parent) {
    return parent.CreateChild("GameSession")->AddComponent<GameSessionKeeper>();
}

void GameSessionKeeper::StartSession() {
    LocalData::GetInstance().UseSession(&session);
    GoldLedger::GetInstance().UseSession(&session);
    ProgressSync::GetInstance().UseSession(&session);
}

void GameSessionKeeper::OnDestroy() {
    LocalData& save = LocalData::GetInstance();
    GoldLedger& ledger = GoldLedger::GetInstance();
    ProgressSync& progress = ProgressSync::GetInstance();
    if (save.UsedSession() == &session) save.UseSession(nullptr);
    if (ledger.UsedSession() == &session) ledger.UseSession(nullptr);
    if (progress.UsedSession() == &session) progress.UseSession(nullptr);
}

DataLogin* BuildAccountData(GameObject& parent, const GameSession* session) {
    auto* data = parent.CreateChild("DataLogin")->AddComponent<DataLogin>();
    data->UseSession(session);
    return data;
}

NetClient* BuildServerClient(GameObject& parent, const ServerSettings& server, const GameSession* session) {
    auto* client = parent.CreateChild("NetClient")->AddComponent<NetClient>();
    client->UseSession(session);
    client->webURL = server.webURL;
    client->appId = server.appId;
    client->httpTimeout = server.httpTimeout;
    return client;
}

AndroidADAPI* BuildHostBridge(GameObject& parent) {
    return parent.CreateChild(AndroidADAPI::OBJECT_NAME)->AddComponent<AndroidADAPI>();
}
