#pragma once
// Two things nearly every screen handler starts with: the step check and the click sound.

#include "player/AudioManager.h"
#include "screens/UIStep.h"
#include "screens/ViewController.h"

// Whether the screen controller's current step is step (false before the controller exists).
inline bool IsCurrentStep(UIStep step) {
    const ViewController* controller = ViewController::GetInstance();
    return controller && controller->currentUIStep == step;
}

inline void PlayButtonClick() {
    if (AudioManager::instance) AudioManager::instance->PlaySound(AudioManager::SoundButtonClick);
}
