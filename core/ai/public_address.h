// Which network addresses a fetch steered by outside text (a picture named
// in a card) may reach: only public ones, never this machine, the local
// network or link-local services.
#pragma once

#include <string_view>

struct sockaddr;

namespace travik::ai {

// False for loopback, unspecified, private (10/8, 172.16/12, 192.168/16,
// fc00::/7), shared (100.64/10), link-local (169.254/16, fe80::/10), site-
// local, multicast, reserved and benchmark ranges, IPv4-compatible IPv6 and
// IPv4-mapped IPv6 of any of those; true for other IPv4 and IPv6 addresses.
bool is_public_address(const sockaddr* address);

// The same for a numeric address text; false for text that is no address.
bool is_public_address_text(std::string_view text);

}  // namespace travik::ai
