#include "player/Utils.h"

#include <cstddef>
#include <string_view>

#include "platform/system/RandomBytes.h"

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The largest multiple of 62 that fits in a byte: bytes from here up are drawn again, so that
// every character has the same chance.
constexpr unsigned kAcceptBelow = 256 / kAlphabet.size() * kAlphabet.size();

}  // namespace

std::string Utils::GetRanomStr(std::uint8_t length) {
    std::string text;
    text.reserve(length);
    unsigned char pool[64];
    while (text.size() < length) {
        platform::FillRandomBytes(pool, sizeof pool);
        for (unsigned char byte : pool) {
            if (byte >= kAcceptBelow) continue;
            text += kAlphabet[byte % kAlphabet.size()];
            if (text.size() == length) break;
        }
    }
    return text;
}
