/*
 * Builds the browser's display texts from plain values, with no state beyond a constant table of
 * sort labels. Case work goes through ICU: UTF-8 input becomes a UnicodeString, is changed or
 * compared there, and is turned back to UTF-8 where text is returned. The remaining functions pick
 * a wording by count or flag and fill in the numbers.
 */
#include "browser_texts.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <utility>

namespace travik::features::browser {

namespace {

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString folded(std::string_view text) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
  // Folding can change the length: "Straße" and "STRASSE" both become "strasse", so they match
  // each other.
  return s.foldCase();
}

std::string_view trim_horizontal_space(std::string_view text) {
  const auto is_space = [](unsigned char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  // Still a view into the caller's bytes, valid only as long as they are.
  return text;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kSortLabels = {{
    {"due_date", "Due date"},
    {"ease_factor", "Ease"},
    {"interval", "Interval"},
    {"lapses", "Lapses"},
    {"created_at", "Date added"},
}};

}  // namespace

std::string capitalized(std::string_view text) {
  const icu::UnicodeString in = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
  icu::UnicodeString out;
  bool word_start = true;
  for (int32_t i = 0; i < in.length();) {
    const UChar32 c = in.char32At(i);
    // Steps by whole code points: a character outside the basic plane takes two UTF-16 units, and
    // stepping by one would split it.
    i += U16_LENGTH(c);
    if (u_isUWhiteSpace(c)) {
      // White space is copied as it is, so runs of spaces survive. Only white space starts a word:
      // "multi-step" becomes "Multi-step".
      out.append(c);
      word_start = true;
      continue;
    }
    out.append(word_start ? u_toupper(c) : u_tolower(c));
    word_start = false;
  }
  return utf8(out);
}

bool contains_ignoring_case(std::string_view text, std::string_view query) {
  // indexOf gives -1 when nothing matches, and 0 is a match at the very start.
  return folded(text).indexOf(folded(query)) >= 0;
}

std::vector<std::string> filter_topics(const std::vector<std::string>& topics, std::string_view query) {
  const std::string_view wanted = trim_horizontal_space(query);
  if (wanted.empty()) return topics;
  std::vector<std::string> shown;
  for (const auto& topic : topics) {
    if (contains_ignoring_case(topic, wanted)) shown.push_back(topic);
  }
  return shown;
}

std::string count_text(size_t count, bool truncated) {
  // Tested before the singular, so a cut result always reads as a plural, even "1+ cards".
  if (truncated) return fmt::format("{}+ cards", count);
  return count == 1 ? "1 card" : fmt::format("{} cards", count);
}

std::string sort_label(const std::string& raw_key) {
  for (const auto& [key, label] : kSortLabels) {
    if (key == raw_key) return std::string(label);
  }
  return raw_key;
}

std::string sort_accessibility_value(const std::string& raw_key, bool descending) {
  return fmt::format("{}, {}", sort_label(raw_key), descending ? "descending" : "ascending");
}

std::string filter_accessibility_value(int active_filters) {
  // Zero and negative counts both read as none.
  return active_filters < 1 ? "none active" : fmt::format("{} active", active_filters);
}

std::string delete_dialog_title(size_t count) { return fmt::format("Delete {} selected cards?", count); }
std::string delete_dialog_confirm(size_t count) { return fmt::format("Delete {} cards", count); }
std::string suspend_dialog_title(size_t count) { return fmt::format("Suspend {} selected cards?", count); }

std::string tag_sheet_subtitle(size_t selected) {
  return fmt::format("Tag {} selected card{}", selected, selected == 1 ? "" : "s");
}

std::string move_sheet_subtitle(size_t selected) {
  return fmt::format("Move {} selected card{} to", selected, selected == 1 ? "" : "s");
}

std::string tag_row_status(bool applied, size_t selected) {
  if (!applied) return {};
  // Decided by the count alone: an applied tag reads "applied" for 0 or 1 selected cards and "on
  // some" from 2 up.
  return selected >= 2 ? "on some" : "applied";
}

std::string tag_row_accessibility(const std::string& name, bool applied, size_t selected) {
  if (!applied) return "Add tag " + name;
  if (selected >= 2) return "Tag " + name + ", on some selected cards. Add to the rest";
  return "Tag " + name + ", already applied";
}

std::string handoff_chip_text(size_t count) {
  // Zero takes the plural form too: "Only these 0 cards".
  return count == 1 ? "Only this card" : fmt::format("Only these {} cards", count);
}

}  // namespace travik::features::browser
