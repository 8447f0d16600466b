#pragma once
// The pieces the account screens are made of, in the game's style: input fields on the white
// field art with a mark at their left, text buttons on the coloured button frames, the
// account dialog over its veil, and the pulsing focus hand of the screen's own key navigation.

#include <string>

#include "account/AccountScreenKeys.h"
#include "app/scene/ScreenWidgets.h"
#include "app/scene/SpriteLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Label.h"

namespace accountstyle {

inline constexpr float FIELD_TEXT_SIZE = 30;
inline constexpr float BUTTON_TEXT_SIZE = 30;
inline constexpr platform::Color PLACEHOLDER{0.55f, 0.54f, 0.62f, 1};
inline constexpr float FIELD_HEIGHT = 76;

}  // namespace accountstyle

// A one-line input field named name at position (its centre) and width; the mark art (an
// icon of 60 x 60) sits left of it. The content label is the child "text", the hint shown
// while it is empty the child "placeholder". A text too long for the field is drawn smaller.
platform::InputField* AddInputField(platform::GameObject& parent, const SpriteLoader& sprite, const std::string& name,
                                    const std::string& mark, const std::string& hint, platform::Vec3 position,
                                    float width, bool password = false);

// A button on a frame ("ui/frame_button_green.svg" ...) with a centred caption, the child
// "caption". size, when given, stretches the frame.
platform::Button* AddTextButton(platform::GameObject& parent, const SpriteLoader& sprite, const std::string& name,
                                const std::string& frame, const std::string& caption, platform::Vec3 position,
                                float fontSize = accountstyle::BUTTON_TEXT_SIZE, platform::Vec2 size = {0, 0});

// The dialog frame (raycast, so taps stop there) over a veil, with its title in the header
// band of headerHeight; returns the frame, the parent of the dialog's content.
platform::GameObject* AddAccountDialog(platform::GameObject& panel, const SpriteLoader& sprite,
                                       const std::string& frame, const std::string& title, float headerHeight);

// The focus hand of the screen's key navigation, drawn over the dialog's content.
platform::GameObject* AddFocusMarker(platform::GameObject& parent, const SpriteLoader& sprite);

// The field rows of the registration and password dialogs: the e-mail address, the password
// with the hint button at its right, the password again, the code field beside the code
// button, and the password hint line below them. Each object is named after the screen field
// that holds it.
struct AccountFieldRows {
    platform::InputField* textAcc = nullptr;
    platform::InputField* textPass = nullptr;
    platform::Button* buttonPassInfo = nullptr;
    platform::InputField* textPassCor = nullptr;
    platform::InputField* textCode = nullptr;
    platform::Button* buttonCode = nullptr;
    platform::Label* textButtonCode = nullptr;  // the code button's caption
    platform::GameObject* textPassInfo = nullptr;

    // Puts the rows on the key ring from top to bottom, each button after its field.
    void AddToKeys(AccountScreenKeys& keys) const;
};

// Builds the field rows in the dialog; passwordHint and passwordAgainHint are the hints of
// the two password fields, codeCaption the code button's caption while it waits.
AccountFieldRows AddAccountFieldRows(platform::GameObject& dialog, const SpriteLoader& sprite,
                                     const std::string& passwordHint, const std::string& passwordAgainHint,
                                     const std::string& codeCaption);

// Hands the rows to the screen that drives them; ViewRegister and ViewChangePassword hold
// them under the rows' names.
template <class AccountScreen>
void WireAccountFieldRows(AccountScreen& screen, const AccountFieldRows& rows) {
    screen.textAcc = rows.textAcc;
    screen.textPass = rows.textPass;
    screen.buttonPassInfo = rows.buttonPassInfo;
    screen.textPassCor = rows.textPassCor;
    screen.textCode = rows.textCode;
    screen.buttonCode = rows.buttonCode;
    screen.textButtonCode = rows.textButtonCode;
    screen.textPassInfo = rows.textPassInfo;
}
