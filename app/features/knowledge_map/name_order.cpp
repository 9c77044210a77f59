#include "name_order.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include "app/ui/text/icu_text.h"

namespace travik::features::knowledge_map {
namespace {

using ui::to_unicode;
using ui::to_utf8;

// UTF-8 bytes order as the scalar values they encode, so the NFC form's
// bytes compare in scalar order.
std::string nfc_utf8(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::string(text);
  const icu::UnicodeString normal = nfc->normalize(to_unicode(text), status);
  if (U_FAILURE(status)) return std::string(text);
  return to_utf8(normal);
}

// Space separators and the tab; line breaks stay.
bool is_label_space(UChar32 c) { return c == U'\t' || u_charType(c) == U_SPACE_SEPARATOR; }

}  // namespace

std::string name_key(std::string_view name) { return nfc_utf8(name); }

bool name_less(std::string_view a, std::string_view b) { return nfc_utf8(a) < nfc_utf8(b); }

std::string trim_spaces(std::string_view text) { return to_utf8(ui::trim_if(to_unicode(text), is_label_space)); }

}  // namespace travik::features::knowledge_map
