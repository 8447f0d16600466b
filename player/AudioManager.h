#pragma once
// Background music and sound effects by clip number, under the on/off sound switch.
//
// A scene component and singleton (`instance`, GetInstance()). The scene wires the two
// sources and the clip lists, indexed by the ids below; the music source starts with the
// clip the scene gives it.

#include <cstdint>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/Component.h"

namespace platform {
class EffectSource;
class MusicSource;
}  // namespace platform

class AudioManager : public platform::Component {
public:
    static constexpr int MusicUI = 0;
    static constexpr int MusicGame0 = 0;
    static constexpr int SoundButtonClick = 0;
    static constexpr int SoundBuy = 1;
    static constexpr int SoundFoot = 2;
    static constexpr int SoundRight = 3;
    static constexpr int SoundNoWay = 4;
    static constexpr int SoundBuy2 = 5;
    static constexpr int SoundGameLose = 6;
    static constexpr int SoundGameWin = 7;

    static AudioManager* instance;
    static AudioManager* GetInstance() { return instance; }

    int soundState = 0;  // 0 = off, anything else = on
    platform::MusicSource* audioSourceMusic = nullptr;
    platform::EffectSource* audioSourceSound = nullptr;
    std::vector<platform::ClipId> audioClipsMusic;
    std::vector<platform::ClipId> audioClipsOne;

    void PlaySound(int id);
    void StopSound();
    void PlayMusic(int id);
    void StopMusic();
    void RePlayMusic();
    void SetSoundState(int _state);

protected:
    void Awake() override;
    void OnDestroy() override;
};
