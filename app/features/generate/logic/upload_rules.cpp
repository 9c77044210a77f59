/*
 * Decides what a source upload may be and how it is named: type by extension, enough text, and a
 * title reduced to plain file name characters. Photo names pass through the same title cleaner,
 * which works on code points so that no character is split. The functions keep no changing state
 * and signal refusal by their return value.
 */
#include "upload_rules.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <utility>

#include "app/shell/websources/logic/web_text.h"

namespace travik::generate {
namespace {

bool title_keeps(UChar32 c) {
  static constexpr std::string_view kKept = " -_()&,'";
  // The range test comes before the cast, which would otherwise cut U+0120 down to 0x20 and take
  // it for a space.
  if (c < 0x80 && kKept.find(static_cast<char>(c)) != std::string_view::npos) return !u_isspace(c) || c == ' ';
  // Marks are kept along with letters and numbers, so accents stored as separate combining
  // characters survive.
  const auto mask = U_GET_GC_MASK(c);
  return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// At most `count` code points of UTF-8 text.
std::string first_code_points(const std::string& text, int32_t count) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  // The string holds UTF-16 units, so moveIndex32 finds the unit index after count whole
  // characters and never cuts between the halves of a surrogate pair.
  if (unicode.countChar32() > count) unicode.truncate(unicode.moveIndex32(0, count));
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace

UploadType upload_type_of(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  const auto slash = file_name.find_last_of("/\\");
  // A dot before the last slash belongs to a folder: "notes.v2/readme" has no extension and is
  // Unsupported.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  const std::string extension = app::lower_ascii(file_name.substr(dot + 1));
  static const std::array<std::pair<const char*, const char*>, 6> documents{
      {{"pdf", "pdf"}, {"docx", "docx"}, {"txt", "txt"}, {"md", "md"}, {"markdown", "md"}, {"pptx", "pptx"}}};
  for (const auto& [ext, type] : documents) {
    if (extension == ext) return {UploadKind::Document, type};
  }
  for (const char* photo : {"jpg", "jpeg", "png", "heic"}) {
    if (extension == photo) return {UploadKind::Photo, ""};
  }
  return {};
}

std::string trimmed_text(std::string_view text) { return app::trim_text(text); }

bool has_enough_source_text(std::string_view text) {
  // Checked first, so that only valid UTF-8 is trimmed and counted.
  if (!app::valid_utf8(text)) return false;
  return app::graphemes_up_to(app::trim_text(text), kMinSourceTextCharacters) >= kMinSourceTextCharacters;
}

std::string sanitized_file_title(std::string_view title) {
  const icu::UnicodeString source =
      icu::UnicodeString::fromUTF8(icu::StringPiece(title.data(), static_cast<int32_t>(title.size())));
  // Every character not kept, and every run of white space, is one space.
  icu::UnicodeString kept;
  for (int32_t i = 0; i < source.length(); i = source.moveIndex32(i, 1)) {
    const UChar32 c = source.char32At(i);
    const bool space = !title_keeps(c) || c == ' ';
    // Skips a space that would follow another: "C++: a guide/1" becomes "C a guide 1". A leading
    // space can still get in and is trimmed below.
    if (space && kept.length() > 0 && kept.char32At(kept.length() - 1) == ' ') continue;
    kept.append(space ? UChar32(' ') : c);
  }
  std::string utf8;
  kept.toUTF8String(utf8);
  // Trimmed before the cut so outer spaces don't use up the 80 characters, and again after it
  // because the cut may end on a space.
  const std::string cut = app::trim_text(first_code_points(app::trim_text(utf8), kMaxTitleCharacters));
  return cut.empty() ? std::string("Web page") : cut;
}

}  // namespace travik::generate

namespace travik::generate {

std::string photo_document_name(std::string_view photo_file_name) {
  std::string_view base = photo_file_name;
  if (const auto slash = base.find_last_of("/\\"); slash != std::string_view::npos) base = base.substr(slash + 1);
  // A dot in first place is not taken for an extension, so ".png" keeps its letters and gives "png
  // (photo).txt".
  if (const auto dot = base.rfind('.'); dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  const std::string title = sanitized_file_title(base);
  // The cleaner names an empty title "Web page"; a photo is no web page.
  const bool nothing_left = title == "Web page" && base != "Web page";
  return (nothing_left ? std::string("Photo") : title + " (photo)") + ".txt";
}

}  // namespace travik::generate
