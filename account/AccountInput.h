#pragma once
// What the account screens check in their input fields before a request, and how they tell
// the player: the message line.

#include <string>
#include <string_view>

class AccountInput {
public:
    // Length in UTF-16 code units: characters beyond U+FFFF count twice. Text that is not
    // valid UTF-8 counts its replacement characters.
    static int Utf16Length(std::string_view text);

    // The checks of the registration and password screens, in their order; the message of
    // the first that fails (a DataTips text), or null when the input can be sent:
    // the account passes the e-mail check, the password equals its confirmation, the password
    // has at least 3 characters, the code at least 4.
    static const std::string* Check(std::string_view account, std::string_view password,
                                    std::string_view confirmation, std::string_view code);

    static constexpr int PASSWORD_MIN_LENGTH = 3;
    static constexpr int CODE_MIN_LENGTH = 4;

    // Shows text in the message line (nothing when the scene has none).
    static void ShowTip(std::string_view text);
};
