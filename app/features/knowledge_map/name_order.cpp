#include "name_order.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace travik::features::knowledge_map {
namespace {

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// UTF-8 bytes order as the scalar values they encode, so the NFC form's
// bytes compare in scalar order.
std::string nfc_utf8(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::string(text);
  const icu::UnicodeString normal = nfc->normalize(unicode(text), status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out;
  normal.toUTF8String(out);
  return out;
}

bool is_trimmed(UChar32 c) { return c == U'\t' || u_charType(c) == U_SPACE_SEPARATOR; }

}  // namespace

std::string name_key(std::string_view name) { return nfc_utf8(name); }

bool name_less(std::string_view a, std::string_view b) { return nfc_utf8(a) < nfc_utf8(b); }

std::string trim_spaces(std::string_view text) {
  const icu::UnicodeString s = unicode(text);
  int32_t start = 0;
  int32_t end = s.length();
  while (start < end && is_trimmed(s.char32At(start))) start = s.moveIndex32(start, 1);
  while (end > start) {
    const int32_t before = s.moveIndex32(end, -1);
    if (!is_trimmed(s.char32At(before))) break;
    end = before;
  }
  std::string out;
  s.tempSubStringBetween(start, end).toUTF8String(out);
  return out;
}

}  // namespace travik::features::knowledge_map
