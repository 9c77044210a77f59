/*
 * Finds the cloze marks in a text and renders the front of each card they define. Both patterns
 * share one grammar, but only the first captures the number. cloze_preview_cards collects the
 * distinct numbers, then has cloze_card_front scan the whole text again for each. Text is handled
 * as UTF-16 in between, so match positions count UTF-16 units, not bytes.
 */
#include "card_editor/logic/cloze_preview.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "app/ui/text/icu_text.h"

namespace travik::card_editor {

using ui::CompiledPattern;
using ui::to_unicode;
using ui::to_utf8;

namespace {

// Group 1: the number's digits (absent without a number); group 2: the answer.
const CompiledPattern& numbered_cloze() {
  // The lazy answer stops at the first "::" or "}}" that completes a match: {{c2::Rome::capital}}
  // gives 2 and Rome, with the hint left out of both groups.
  static const CompiledPattern pattern(u"\\{\\{(?:c(\\d+)::)?([\\s\\S]+?)(?:::.*?)?\\}\\}");
  return pattern;
}

// Group 1: the answer.
const CompiledPattern& any_cloze() {
  static const CompiledPattern pattern(u"\\{\\{(?:c\\d+::)?([\\s\\S]+?)(?:::.*?)?\\}\\}");
  return pattern;
}

// `\d` also matches non-ASCII decimal digits; those, like a number too big
// for 64 bits, read as card 1.
std::int64_t card_number(const icu::RegexMatcher& match) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU gives -1 as the start of a group that took no part in the match, here a cloze without a
  // number.
  if (match.start(1, status) < 0 || U_FAILURE(status)) return 1;
  const std::string digits = to_utf8(match.group(1, status));
  if (U_FAILURE(status)) return 1;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Parsing must reach the end: ASCII digits followed by other decimal digits would otherwise
  // count by their first part alone.
  if (error != std::errc() || end != digits.data() + digits.size()) return 1;
  return value;
}

}  // namespace

std::vector<std::int64_t> cloze_card_numbers(std::string_view text) {
  const icu::UnicodeString source = to_unicode(text);
  auto match = numbered_cloze().matcher(source);
  if (!match) return {};
  // The set both sorts the numbers and drops repeats: c3, c1, c3 becomes 1, 3.
  std::set<std::int64_t> numbers;
  UErrorCode status = U_ZERO_ERROR;
  while (match->find(status) && U_SUCCESS(status)) numbers.insert(card_number(*match));
  return {numbers.begin(), numbers.end()};
}

std::string cloze_card_front(std::string_view text, std::int64_t number) {
  const icu::UnicodeString source = to_unicode(text);
  auto match = numbered_cloze().matcher(source);
  if (!match) return std::string(text);

  // Step 1: this card's clozes, hint included, become "[...]".
  icu::UnicodeString hidden;
  int32_t copied = 0;
  UErrorCode status = U_ZERO_ERROR;
  while (match->find(status) && U_SUCCESS(status)) {
    // Other cards' clozes are not copied yet; `copied` stays put, so the next append takes them
    // along unchanged.
    if (card_number(*match) != number) continue;
    const int32_t start = match->start(status);
    hidden.append(source, copied, start - copied).append(u"[...]");
    copied = match->end(status);
  }
  hidden.append(source, copied, source.length() - copied);

  // Step 2: every remaining cloze shows its bare answer.
  auto rest = any_cloze().matcher(hidden);
  if (!rest) return to_utf8(hidden);
  // ICU calls do nothing on a status that already holds a failure, so step 2 starts with a fresh
  // one.
  status = U_ZERO_ERROR;
  // For card 1, "{{c1::Paris}} is in {{c2::France::country}}" is "[...] is in
  // {{c2::France::country}}" after step 1 and "[...] is in France" here.
  const icu::UnicodeString shown = rest->replaceAll(u"$1", status);
  return U_SUCCESS(status) ? to_utf8(shown) : to_utf8(hidden);
}

std::vector<ClozePreviewCard> cloze_preview_cards(std::string_view text) {
  std::vector<ClozePreviewCard> cards;
  for (const std::int64_t number : cloze_card_numbers(text)) cards.push_back({number, cloze_card_front(text, number)});
  return cards;
}

}  // namespace travik::card_editor
