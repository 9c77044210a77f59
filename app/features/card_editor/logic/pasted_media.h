#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace travik::card_editor {

// An image pasted or dropped into a rich-text field, checked before it is
// written to the media directory.
struct PastedImage {
  std::vector<unsigned char> bytes;
  std::string extension;  // lower case, one of png, jpg, jpeg, gif, webp
};

// Why a pasted image is refused; `message` is shown to the user.
struct PastedImageRefusal {
  std::string message;
};

// The largest image stored from a paste (decoded bytes).
inline constexpr std::size_t kMaxPastedImageBytes = 10 * 1024 * 1024;

// Checks a paste: `data_url` is a base64 data URL ("data:...;base64,<data>"),
// `extension` the page's idea of its file extension. The data after the first
// comma must be strict padded base64 of at most `kMaxPastedImageBytes`; the
// extension must be on the allow-list and the bytes must be an image of that
// very format (PNG, JPEG, GIF or WebP by their signatures).
std::variant<PastedImage, PastedImageRefusal> check_pasted_image(std::string_view data_url, std::string_view extension);

// Checks the bytes of a picture as check_pasted_image does once it has
// decoded them: at most `kMaxPastedImageBytes`, an allowed extension, the
// bytes of that very format.
std::variant<PastedImage, PastedImageRefusal> check_pasted_bytes(std::vector<unsigned char> bytes,
                                                                 std::string_view extension);

// Whether a paste reached the page without its bytes. The web engine reads
// the clipboard's picture by decoding it (with Qt, which decodes nothing
// past its allocation limit), so the largest pictures arrive empty: their
// bytes are to be taken from the clipboard as they are.
bool paste_lost_its_bytes(std::string_view data_url);

// Strict standard base64 (padded, canonical, no white space), as bytes;
// false and nothing on any other input.
bool decode_base64_strict(std::string_view text, std::vector<unsigned char>& out);

}  // namespace travik::card_editor
