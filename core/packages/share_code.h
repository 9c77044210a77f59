// Share codes: a deck as one line of base64 over zlib-compressed JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/packages/share_payload.h"
#include "core/store/types/error.h"

namespace travik::packages {

inline constexpr std::size_t kMaxShareCodeBytes = 65536;
inline constexpr std::size_t kMaxShareJsonBytes = 4194304;
// A version-40 QR code at error-correction level M holds 2331 bytes.
inline constexpr std::size_t kMaxQrShareCodeBytes = 2331;

// Encodes a payload. Never yields a code that decode_share_code refuses: a
// non-finite number is a Serialization error, and a code over the decoder's
// limits is InvalidInput "Share code is too large ({} bytes; max 65536)".
Result<std::string> encode_share_code(const SharePayload& payload);

// True when the payload's code fits a QR code (at most 2331 bytes).
Result<bool> check_share_code_size(const SharePayload& payload);

// Decodes a code exactly as given (nothing is trimmed).
Result<SharePayload> decode_share_code(std::string_view code);

// The compact JSON text of a payload (keys in field order).
std::string share_payload_json(const SharePayload& payload);

}  // namespace travik::packages
