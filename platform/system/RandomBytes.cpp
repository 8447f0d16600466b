#include "platform/system/RandomBytes.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace platform {

// getentropy(3): the kernel's getrandom on Linux, the browser's crypto in the web build (which
// has no getrandom); /dev/urandom when it fails, the standard library's device as a last resort.
void FillRandomBytes(unsigned char* data, std::size_t size) {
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

}  // namespace platform
