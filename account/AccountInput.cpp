#include "account/AccountInput.h"

#include "account/DataTips.h"
#include "account/TavrinnetRegex.h"
#include "platform/engine/ui/Utf8.h"
#include "screens/ViewSystemTips.h"

int AccountInput::Utf16Length(std::string_view text) {
    int units = 0;
    for (char32_t c : platform::utf8::decode(text)) units += c > 0xFFFF ? 2 : 1;
    return units;
}

const std::string* AccountInput::Check(std::string_view account, std::string_view password,
                                       std::string_view confirmation, std::string_view code) {
    if (!TavrinCommonSupport::TavrinnetRegex::IsEmail(account)) return &DataTips::Email_Wrong;
    if (password != confirmation) return &DataTips::Pass_Not_Same;
    if (Utf16Length(password) < PASSWORD_MIN_LENGTH) return &DataTips::Pass_Length_Shot;
    if (Utf16Length(code) < CODE_MIN_LENGTH) return &DataTips::Code_Wrong;
    return nullptr;
}

void AccountInput::ShowTip(std::string_view text) {
    if (ViewSystemTips::instance) ViewSystemTips::instance->show(text);
}
