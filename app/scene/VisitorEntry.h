#pragma once
// How the player gets into the game until the login screen exists: on the first frame of the
// game scene, enter as a returning visitor does (login type 0, saved, the visitor balance),
// then do what the login screen does when it hides. The login screen takes this over.

#include "platform/engine/Component.h"

class VisitorEntry : public platform::Component {
public:
    // The visitor login of a device that already has a visitor account.
    static void EnterAsVisitor();
    // What the login screen does when it closes: sound on, the menu's user-id line, banner.
    static void HideLoginScreen();

protected:
    void Start() override;
};
