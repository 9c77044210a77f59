/*
 * Cleans names in steps that build on each other: the text is made valid UTF-8, hidden code points
 * are dropped and the ends trimmed, then a path is split at "::", rebuilt without empty levels and
 * cut to the length limit. Cuts fall between code points, so a cut name stays valid UTF-8.
 */
#include "core/packages/deck_names.h"

#include "core/packages/regex_passes.h"
#include "core/packages/utf8_text.h"

namespace travik::packages {
namespace {

bool is_hidden_code_point(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;
  if (cp == 0x061C || cp == 0x200E || cp == 0x200F) return true;  // directional marks
  if (cp >= 0x202A && cp <= 0x202E) return true;                  // embeddings and overrides
  return cp >= 0x2066 && cp <= 0x2069;                            // isolates
}

}  // namespace

std::string_view cut_to_characters(std::string_view text, std::size_t limit) {
  std::size_t chars = 0;
  // With limit 2, the text "aéb" is cut at its third start byte, index 3, which leaves the three
  // bytes of "aé".
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Every byte that does not continue a sequence starts a character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == limit) return text.substr(0, i);
  }
  return text;
}

std::string_view cut_to_name_limit(std::string_view name) { return cut_to_characters(name, kMaxImportedNameChars); }

import_warning::NameCut name_cut_warning(std::string_view what, std::string_view kept) {
  return {std::string(what), std::string(cut_to_characters(kept, kCutNameQuotedChars))};
}

std::string cut_imported_name(std::string_view name, std::string_view what, std::vector<ImportWarning>& warnings) {
  std::string_view kept = cut_to_name_limit(name);
  if (kept.size() < name.size()) warnings.emplace_back(name_cut_warning(what, kept));
  return std::string(kept);
}

std::string visible_deck_name(std::string_view name) {
  std::string valid = to_valid_utf8(name);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size();) {
    auto c = static_cast<unsigned char>(valid[i]);
    // The lead byte alone gives the length, and the next bytes are read without a bounds check.
    // That holds only because the text was made valid first.
    std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload bits. For E2 80 AE it is 0x0F: 0x02 grows to 0x80 and
    // then to 0x202E, an override, so the three bytes are dropped.
    char32_t cp = length == 1 ? c : c & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
    if (!is_hidden_code_point(cp)) out.append(valid, i, length);
    i += length;
  }
  return std::string(trim_unicode_space(out));
}

std::string deck_path_name(std::string_view name, bool* cut) {
  std::string visible = visible_deck_name(name);
  std::string_view rest = visible;
  std::string path;
  for (;;) {
    std::size_t end = rest.find("::");
    std::string_view level = trim_unicode_space(rest.substr(0, end));
    if (!level.empty()) {
      if (!path.empty()) path += "::";
      path += level;
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 2);
  }
  std::string_view kept = cut_to_name_limit(path);
  // Compared before the ends are tidied, so this reports the length cut alone.
  if (cut) *cut = kept.size() < path.size();
  if (kept.size() == path.size()) return path;
  // The cut may leave a separator, half of one, or white space at the end.
  kept = trim_unicode_space(kept);
  while (kept.ends_with(':')) kept = trim_unicode_space(kept.substr(0, kept.size() - 1));
  return std::string(kept);
}

}  // namespace travik::packages
