#pragma once
// The key under which per-address limits count a client: an IPv4 address as it is, an IPv6
// address by its /64 prefix (one subscriber line or host usually has a whole /64, so
// counting single IPv6 addresses would let one client pose as 2^64 of them), and an
// IPv4-mapped IPv6 address as the IPv4 address it carries.

#include <string>

namespace server {

std::string addressGroup(const std::string& address);

}  // namespace server
