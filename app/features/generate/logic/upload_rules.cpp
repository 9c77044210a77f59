#include "upload_rules.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace travik::generate {
namespace {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return out;
}

bool valid_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// ICU's white space plus the separators (Unicode's \s and \p{Z}).
bool is_space(UChar32 c) { return u_isUWhiteSpace(c) || u_isspace(c); }

icu::UnicodeString unicode_of(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8_of(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString trimmed(const icu::UnicodeString& text) {
  int32_t start = 0, end = text.length();
  while (start < end && is_space(text.char32At(start))) start = text.moveIndex32(start, 1);
  while (end > start) {
    const int32_t before = text.moveIndex32(end, -1);
    if (!is_space(text.char32At(before))) break;
    end = before;
  }
  return icu::UnicodeString(text, start, end - start);
}

int grapheme_count(const icu::UnicodeString& text, int stop_at) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return text.countChar32();
  it->setText(text);
  int count = 0;
  for (int32_t at = it->next(); at != icu::BreakIterator::DONE && count < stop_at; at = it->next()) ++count;
  return count;
}

bool title_keeps(UChar32 c) {
  static constexpr std::string_view kKept = " -_()&,'";
  if (c < 0x80 && kKept.find(static_cast<char>(c)) != std::string_view::npos) return true;
  const auto mask = U_GET_GC_MASK(c);
  return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace

UploadType upload_type_of(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  const auto slash = file_name.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  const std::string extension = ascii_lower(file_name.substr(dot + 1));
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

std::string trimmed_text(std::string_view text) { return utf8_of(trimmed(unicode_of(text))); }

bool has_enough_source_text(std::string_view text) {
  if (!valid_utf8(text)) return false;
  return grapheme_count(trimmed(unicode_of(text)), kMinSourceTextCharacters) >= kMinSourceTextCharacters;
}

std::string sanitized_file_title(std::string_view title) {
  const icu::UnicodeString source = unicode_of(title);
  icu::UnicodeString kept;
  bool in_space = false;
  for (int32_t i = 0; i < source.length(); i = source.moveIndex32(i, 1)) {
    UChar32 c = source.char32At(i);
    if (!title_keeps(c) || is_space(c)) c = ' ';
    if (c == ' ') {
      if (in_space) continue;
      in_space = true;
    } else {
      in_space = false;
    }
    kept.append(c);
  }
  icu::UnicodeString cut = trimmed(kept);
  if (cut.countChar32() > kMaxTitleCharacters) cut.truncate(cut.moveIndex32(0, kMaxTitleCharacters));
  cut = trimmed(cut);
  return cut.isEmpty() ? std::string("Web page") : utf8_of(cut);
}

}  // namespace travik::generate
