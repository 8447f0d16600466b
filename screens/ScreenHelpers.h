#pragma once
// Two things nearly every screen handler starts with: the step check and the click sound;
// and how a focus hand keeps out of the way of a finger.

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/ui/CanvasGroup.h"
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

// A focus hand is drawn only while the player is on keys (a keyboard, a remote, a gamepad);
// under a finger or the mouse it is out of sight, keeping its place and its state, until the
// next key.
inline void SetFocusHandShown(platform::GameObject& hand, bool shown) {
    auto* look = hand.GetComponent<platform::CanvasGroup>();
    if (!look) {
        look = hand.AddComponent<platform::CanvasGroup>();
        look->interactable = false;
        look->blocksRaycasts = false;
    }
    look->alpha = shown ? 1.0f : 0.0f;
}

inline void ShowWhileKeysInUse(platform::GameObject& hand, const platform::Input& input) {
    SetFocusHandShown(hand, input.keysInUse());
}
