#pragma once
// The local date and time of the device.

#include <ctime>

namespace platform {

// Now, in the device's time zone.
std::tm LocalTimeNow();

}  // namespace platform
