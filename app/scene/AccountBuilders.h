#pragma once
// Builders of the account screens in the game scene, one function per panel (each in the
// source file of its name). Every object carries the name of the field that holds it
// ("textAcc", "buttonLogin", ...), so that tests and scripted runs find them. Build them in
// this order, after the other screens and before the message panel and line: the login
// screen (with its visitor panel), then the registration and password screens over it. All
// three start shown: each decides in its first frame whether it stays open.

#include <string>

#include "app/scene/SpriteLoader.h"
#include "platform/engine/GameObject.h"

class ScreenKeyboard;
class ViewChangePassword;
class ViewLogin;
class ViewRegister;

// The login dialog over the dimmed menu: account, password, the code field with its code
// button, the user-id line, remember and forgot-password, then log in, register and play as
// a visitor. visitorDomain is the domain of generated visitor accounts (a setting).
ViewLogin* BuildLoginPanel(platform::GameObject& parent, const SpriteLoader& sprite, const std::string& visitorDomain);

// The visitor panel over the login dialog: the generated account and password, and the
// button that closes it and enters the game. Hidden; the login screen shows it once.
void BuildVisitorPanel(ViewLogin& login, platform::GameObject& loginPanel, const SpriteLoader& sprite);

// The registration dialog: account, password with its hint button, the confirmation, the
// code field with the button that asks for a code, then register and back to the login.
ViewRegister* BuildRegisterPanel(platform::GameObject& parent, const SpriteLoader& sprite);

// The password dialog: the same four fields, then change the password and back.
ViewChangePassword* BuildChangePasswordPanel(platform::GameObject& parent, const SpriteLoader& sprite);

// The screen keyboard for players without letters, over the account screens (build it after
// them): a plate along the bottom with a line that shows the field, four rows of digits,
// letters and "@ . _ -", then the case key, delete and done. Hidden until a field opens it.
ScreenKeyboard* BuildScreenKeyboard(platform::GameObject& parent, const SpriteLoader& sprite);
