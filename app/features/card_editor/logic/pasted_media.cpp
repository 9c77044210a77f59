/*
 * Turns a pasted data URL into image bytes plus a lower-case extension, or into a refusal carrying
 * the user's message. check_pasted_image cuts the URL at its first comma, decodes what follows and
 * hands the bytes to check_pasted_bytes, which compares the signature found in them with the
 * format the extension declares. Picture bytes that are already decoded can enter at
 * check_pasted_bytes directly. The functions keep no state between calls.
 */
#include "card_editor/logic/pasted_media.h"

#include <algorithm>

#include "core/store/types/ascii_case.h"
#include "core/store/types/base64.h"

namespace travik::card_editor {
namespace {

enum class ImageFormat { Unknown, Png, Jpeg, Gif, Webp };

bool starts_with(const std::vector<unsigned char>& bytes, std::size_t at, std::string_view signature) {
  // Rejects short input before the iterator arithmetic below, which would otherwise run past the
  // end of the vector.
  if (bytes.size() < at + signature.size()) return false;
  // The cast matters where char is signed: 0x89 would be negative there and never equal the byte
  // 137.
  return std::equal(signature.begin(), signature.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char s, unsigned char b) { return static_cast<unsigned char>(s) == b; });
}

ImageFormat sniff(const std::vector<unsigned char>& bytes) {
  if (starts_with(bytes, 0, "\x89PNG\r\n\x1a\n")) return ImageFormat::Png;
  if (starts_with(bytes, 0, "\xFF\xD8\xFF")) return ImageFormat::Jpeg;
  if (starts_with(bytes, 0, "GIF87a") || starts_with(bytes, 0, "GIF89a")) return ImageFormat::Gif;
  // Bytes 4 to 7 hold the RIFF chunk size, which differs from file to file, so they are skipped.
  if (starts_with(bytes, 0, "RIFF") && starts_with(bytes, 8, "WEBP")) return ImageFormat::Webp;
  return ImageFormat::Unknown;
}

ImageFormat format_of_extension(std::string_view extension) {
  if (extension == "png") return ImageFormat::Png;
  if (extension == "jpg" || extension == "jpeg") return ImageFormat::Jpeg;
  if (extension == "gif") return ImageFormat::Gif;
  if (extension == "webp") return ImageFormat::Webp;
  return ImageFormat::Unknown;
}

PastedImageRefusal only_allowed_formats() { return {"Only PNG, JPEG, GIF and WebP images can be pasted."}; }
PastedImageRefusal unreadable() { return {"The pasted image could not be read."}; }
PastedImageRefusal over_byte_limit() { return {"The pasted image is too large (at most 10 MB)."}; }

}  // namespace

bool decode_base64_strict(std::string_view text, std::vector<unsigned char>& out) {
  // Cleared first so that a failed decode leaves nothing of an earlier result in `out`.
  out.clear();
  const auto bytes = base64_decode_strict(text);
  if (!bytes) return false;
  out.assign(bytes->begin(), bytes->end());
  return true;
}

std::variant<PastedImage, PastedImageRefusal> check_pasted_image(std::string_view data_url,
                                                                 std::string_view extension) {
  const std::size_t comma = data_url.find(',');
  if (comma == std::string_view::npos) return unreadable();
  const std::string_view encoded = data_url.substr(comma + 1);
  // Bounds the text before anything is decoded. The limit of 10485760 bytes gives 3495254 groups
  // of 4, or 13981016 characters; those can still decode to 10485762 bytes, so check_pasted_bytes
  // measures again.
  if (encoded.size() > (kMaxPastedImageBytes + 2) / 3 * 4) return over_byte_limit();

  // Tested before decoding so that an extension off the list costs no decode.
  if (format_of_extension(ascii_lower(extension)) == ImageFormat::Unknown) return only_allowed_formats();
  std::vector<unsigned char> bytes;
  if (!decode_base64_strict(encoded, bytes) || bytes.empty()) return unreadable();
  return check_pasted_bytes(std::move(bytes), extension);
}

std::variant<PastedImage, PastedImageRefusal> check_pasted_bytes(std::vector<unsigned char> bytes,
                                                                 std::string_view extension) {
  std::string lower = ascii_lower(extension);
  const ImageFormat declared = format_of_extension(lower);
  if (declared == ImageFormat::Unknown) return only_allowed_formats();
  if (bytes.empty()) return unreadable();
  if (bytes.size() > kMaxPastedImageBytes) return over_byte_limit();
  // `declared` is a known format here, so bytes with no recognised signature are refused by this
  // comparison too.
  if (sniff(bytes) != declared) return PastedImageRefusal{"The pasted file is not the image it claims to be."};
  return PastedImage{std::move(bytes), std::move(lower)};
}

bool paste_lost_its_bytes(std::string_view data_url) {
  // The web engine reads an empty file as "data:" alone; with a type and no data is as empty.
  if (data_url == "data:") return true;
  const std::size_t comma = data_url.find(',');
  // "data:image/png;base64," ends at its comma and counts as lost; text without a comma, other
  // than "data:" alone, does not.
  return comma != std::string_view::npos && comma + 1 == data_url.size();
}

}  // namespace travik::card_editor
