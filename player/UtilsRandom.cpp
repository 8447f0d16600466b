#include "player/Utils.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <random>
#include <string_view>

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The largest multiple of 62 that fits in a byte: bytes from here up are drawn again, so that
// every character has the same chance.
constexpr unsigned kAcceptBelow = 256 / kAlphabet.size() * kAlphabet.size();

// Fills the buffer from getentropy(3) (the kernel's getrandom on Linux, the browser's crypto
// in the web build), /dev/urandom when that fails, or the standard library's random device as
// a last resort.
void fillRandom(unsigned char* data, std::size_t size) {
    constexpr std::size_t kMaxPerCall = 256;  // getentropy's limit
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = std::min(kMaxPerCall, size - done);
        if (getentropy(data + done, chunk) != 0) break;
        done += chunk;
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
