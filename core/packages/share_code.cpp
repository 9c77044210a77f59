/*
 * Turns a deck payload into a share code and back. Encoding goes from cards to JSON, then zlib,
 * then base64; decoding undoes the same steps in reverse and then reads the required fields. Both
 * directions apply the same two limits, one on the JSON and one on the finished code, so a change
 * to a limit or a step on one side has to be matched on the other. Errors are returned as values,
 * and the first one ends the work.
 */
#include "core/packages/share_code.h"

#include <fmt/format.h>
#include <zlib.h>

#include <vector>

#include "core/packages/json_text.h"
#include "core/store/types/base64.h"

namespace travik::packages {
namespace {

TravikError too_large(std::size_t bytes) {
  return TravikError::invalid_input(
      fmt::format("Share code is too large ({} bytes; max {})", bytes, kMaxShareCodeBytes));
}

Result<std::string> zlib_compress(std::string_view bytes) {
  z_stream stream{};
  if (deflateInit(&stream, 6) != Z_OK) {
    return fail(TravikError::internal(fmt::format("Compression failed: {}", stream.msg ? stream.msg : "init")));
  }
  // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH below has
  // room to write the whole stream. Any result but Z_STREAM_END is therefore an error, not a
  // request for more space.
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&stream, Z_FINISH);
  std::string message = stream.msg ? stream.msg : "incomplete stream";
  // Cuts the buffer from the worst-case size down to the bytes written.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (rc != Z_STREAM_END) return fail(TravikError::internal(fmt::format("Compression finish failed: {}", message)));
  return out;
}

// Inflates at most kMaxShareJsonBytes + 1 bytes.
Result<std::string> zlib_decompress_bounded(std::string_view bytes) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return fail(TravikError::invalid_input("Failed to decompress share code: init"));
  // Frees the inflate state on every return below, the error returns included.
  std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&stream, inflateEnd);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  std::vector<char> buffer(65536);
  while (true) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
    int rc = inflate(&stream, Z_NO_FLUSH);
    std::size_t produced = buffer.size() - stream.avail_out;
    // Tested before the append, so `out` never grows past the limit however strongly the input was
    // compressed. The buffer adds at most 65536 bytes a round.
    if (out.size() + produced > kMaxShareJsonBytes) {
      return fail(TravikError::invalid_input("Share code decompresses to an unreasonable size"));
    }
    out.append(buffer.data(), produced);
    if (rc == Z_STREAM_END) {
      // The code is the zlib stream and nothing else.
      if (stream.avail_in != 0) {
        return fail(TravikError::invalid_input("Failed to decompress share code: trailing data after the stream"));
      }
      return out;
    }
    // Each round starts with an empty output buffer, so a lack of progress with no input left
    // means the stream was cut short. Input that runs out while inflate still returns Z_OK leads
    // to one more round, which ends here.
    if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
      return fail(TravikError::invalid_input("Failed to decompress share code: unexpected end of file"));
    }
    // Also catches Z_NEED_DICT, since no preset dictionary is ever supplied; zlib may leave no
    // message then, hence the fallback text.
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      return fail(TravikError::invalid_input(
          fmt::format("Failed to decompress share code: {}", stream.msg ? stream.msg : "corrupt deflate stream")));
    }
  }
}

nlohmann::ordered_json payload_json(const SharePayload& payload) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["deck_name"] = payload.deck_name;
  json["deck_description"] = payload.deck_description;
  json["cards"] = nlohmann::ordered_json::array();
  for (const auto& card : payload.cards) json["cards"].push_back(share_card_json(card));
  return json;
}

}  // namespace

std::string share_payload_json(const SharePayload& payload) { return write_json(payload_json(payload), false); }

Result<std::string> encode_share_code(const SharePayload& payload) {
  for (const auto& card : payload.cards) {
    // JSON has no form for NaN or infinity, so such a card is refused by field name before any
    // text is built.
    if (auto field = first_non_finite_field(card); !field.empty()) {
      return fail(TravikError::serialization(
          fmt::format("Failed to serialize share payload: field `{}` is not a finite number", field)));
    }
  }
  std::string json = share_payload_json(payload);
  // The decoder stops at this same size, so a longer text would make a code that could not be read
  // back.
  if (json.size() > kMaxShareJsonBytes) {
    return fail(TravikError::invalid_input("Share code decompresses to an unreasonable size"));
  }
  auto compressed = zlib_compress(json);
  if (!compressed) return fail(compressed.error());
  std::string code = base64_encode(*compressed);
  // Base64 writes 4 characters for every 3 bytes, so 65536 characters carry at most 49152
  // compressed bytes.
  if (code.size() > kMaxShareCodeBytes) return fail(too_large(code.size()));
  return code;
}

Result<bool> check_share_code_size(const SharePayload& payload) {
  auto code = encode_share_code(payload);
  // Only the size limits give InvalidInput while encoding, so that kind is an answer here.
  // Non-finite numbers and compression failures are passed on as errors.
  if (!code) {
    // A payload too large for any code certainly does not fit a QR code.
    if (code.error().kind() == TravikError::Kind::InvalidInput) return false;
    return fail(code.error());
  }
  return code->size() <= kMaxQrShareCodeBytes;
}

Result<SharePayload> decode_share_code(std::string_view code) {
  if (code.empty()) return fail(TravikError::invalid_input("Share code is empty"));
  // Checked before decoding, which bounds the work done on an oversized text.
  if (code.size() > kMaxShareCodeBytes) return fail(too_large(code.size()));
  auto bytes = base64_decode_strict(code);
  if (!bytes) return fail(TravikError::invalid_input(fmt::format("Invalid base64 in share code: {}", bytes.error())));
  auto json_text = zlib_decompress_bounded(*bytes);
  if (!json_text) return fail(json_text.error());
  // The JSON helpers report plain text; this gives all their failures the same prefix and the
  // Serialization kind.
  auto deserialize_error = [](const std::string& what) {
    return TravikError::serialization(fmt::format("Failed to deserialize share payload: {}", what));
  };
  auto json = parse_json_strict(*json_text);
  if (!json) return fail(deserialize_error(json.error()));
  if (!json->is_object()) return fail(deserialize_error("invalid type: expected a share payload object"));
  SharePayload payload;
  auto name = required_string(*json, "deck_name");
  if (!name) return fail(deserialize_error(name.error()));
  auto description = required_string(*json, "deck_description");
  if (!description) return fail(deserialize_error(description.error()));
  auto cards = required_cards(*json);
  if (!cards) return fail(deserialize_error(cards.error()));
  // The payload is filled only once all three fields have been read, so a failure never yields
  // half a deck. Keys other than these three are ignored.
  payload.deck_name = std::move(*name);
  payload.deck_description = std::move(*description);
  payload.cards = std::move(*cards);
  return payload;
}

}  // namespace travik::packages
