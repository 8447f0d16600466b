#pragma once
// Random bytes from the operating system, fit for passwords and account names.

#include <cstddef>

namespace platform {

// Fills the buffer from getrandom(2), /dev/urandom when the call is missing, or the standard
// library's random device as a last resort.
void FillRandomBytes(unsigned char* data, std::size_t size);

}  // namespace platform
