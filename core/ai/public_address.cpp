/*
 * Judges from the numeric bytes of an address whether it is public. The two entry points, one for
 * a sockaddr and one for text, reduce their input to a host-order 32-bit number for public4 or to
 * 16 bytes for public6. public6 hands IPv6 forms that carry an IPv4 address back to public4, so
 * both families share one IPv4 table. A null pointer, another address family or text that does not
 * parse counts as not public.
 */
#include "core/ai/public_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace travik::ai {
namespace {

struct Range4 {
  std::uint32_t base;
  int prefix;
};

constexpr std::uint32_t ip4(int a, int b, int c, int d) {
  return (std::uint32_t(a) << 24) | (std::uint32_t(b) << 16) | (std::uint32_t(c) << 8) | std::uint32_t(d);
}

// Each base must have zeros below its prefix, or the masked comparison in public4 can never match
// it. A prefix must lie between 1 and 32, since shifting a 32-bit value by 32 is undefined.
constexpr Range4 kNotPublic4[] = {
    {ip4(0, 0, 0, 0), 8},      {ip4(10, 0, 0, 0), 8},    {ip4(100, 64, 0, 0), 10},   {ip4(127, 0, 0, 0), 8},
    {ip4(169, 254, 0, 0), 16}, {ip4(172, 16, 0, 0), 12}, {ip4(192, 0, 0, 0), 24},    {ip4(192, 0, 2, 0), 24},
    {ip4(192, 168, 0, 0), 16}, {ip4(198, 18, 0, 0), 15}, {ip4(198, 51, 100, 0), 24}, {ip4(203, 0, 113, 0), 24},
    {ip4(224, 0, 0, 0), 4},    {ip4(240, 0, 0, 0), 4},
};

bool public4(std::uint32_t address) {
  for (const Range4& range : kNotPublic4) {
    const std::uint32_t mask = ~std::uint32_t(0) << (32 - range.prefix);
    if ((address & mask) == range.base) return false;
  }
  return true;
}

bool public6(const in6_addr& address) {
  const std::uint8_t* b = address.s6_addr;
  static const std::uint8_t kZeros[12] = {};
  const bool first_96_zero = std::memcmp(b, kZeros, 12) == 0;
  // ::, ::1 and the deprecated IPv4-compatible form.
  if (first_96_zero) return false;
  const bool mapped = std::memcmp(b, kZeros, 10) == 0 && b[10] == 0xff && b[11] == 0xff;
  if (mapped) return public4(ip4(b[12], b[13], b[14], b[15]));
  if ((b[0] & 0xfe) == 0xfc) return false;                                         // unique local fc00::/7
  if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) return false;                         // link-local fe80::/10
  if (b[0] == 0xfe && (b[1] & 0xc0) == 0xc0) return false;                         // site-local fec0::/10
  if (b[0] == 0xff) return false;                                                  // multicast
  if (b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0d && b[3] == 0xb8) return false;  // documentation
  // NAT64 (64:ff9b::/96) reaches the embedded IPv4 address.
  static const std::uint8_t kNat64[12] = {0x00, 0x64, 0xff, 0x9b};
  if (std::memcmp(b, kNat64, 12) == 0) return public4(ip4(b[12], b[13], b[14], b[15]));
  return true;
}

}  // namespace

bool is_public_address(const sockaddr* address) {
  if (address == nullptr) return false;
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    return public4(ntohl(v4->sin_addr.s_addr));
  }
  if (address->sa_family == AF_INET6) return public6(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
  return false;
}

bool is_public_address_text(std::string_view text) {
  // inet_pton needs a terminating null, which a string_view does not promise, hence the copy.
  const std::string address(text);
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return public4(ntohl(v4.s_addr));
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) return public6(v6);
  return false;
}

}  // namespace travik::ai
