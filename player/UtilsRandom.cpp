#include "player/Utils.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <random>
#include <string_view>

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The largest multiple of 62 that fits in a byte: bytes from here up are drawn again, so that
// every character has the same chance.
constexpr unsigned kAcceptBelow = 256 / kAlphabet.size() * kAlphabet.size();

// Fills the buffer from getrandom(2), /dev/urandom when the call is missing, or the standard
// library's random device as a last resort.
void fillRandom(unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = getrandom(data + done, size - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (done == size) return;
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    if (urandom.read(reinterpret_cast<char*>(data + done), static_cast<std::streamsize>(size - done))) return;
    std::random_device device;
    for (; done < size; ++done) data[done] = static_cast<unsigned char>(device());
}

}  // namespace

std::string Utils::GetRanomStr(std::uint8_t length) {
    std::string text;
    text.reserve(length);
    unsigned char pool[64];
    while (text.size() < length) {
        fillRandom(pool, sizeof pool);
        for (unsigned char byte : pool) {
            if (byte >= kAcceptBelow) continue;
            text += kAlphabet[byte % kAlphabet.size()];
            if (text.size() == length) break;
        }
    }
    return text;
}
