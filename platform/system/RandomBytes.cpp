#include "platform/system/RandomBytes.h"

#include <sys/random.h>

#include <cerrno>
#include <fstream>
#include <random>

namespace platform {

void FillRandomBytes(unsigned char* data, std::size_t size) {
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

}  // namespace platform
