/*
 * Turns the two sides of a card into a short phrase for a picture search. image_search_query lets
 * source_text choose which part of the card to read, asks key_words for a few telling words from
 * it, and falls back to the opening words when there are none. Words and characters are found by
 * ICU in the root locale, so results don't depend on the system language. The only shared state is
 * the fixed word list and the compiled patterns.
 */
#include "app/shell/websources/logic/image_search_words.h"

#include <re2/re2.h>
#include <unicode/brkiter.h>
#include <unicode/rbbi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_set>

#include "app/shell/websources/logic/commons_images.h"
#include "app/shell/websources/logic/web_text.h"

namespace travik::app {
namespace {

constexpr std::size_t kMaxKeyWords = 3;
constexpr std::size_t kFallbackWords = 6;
constexpr int kFallbackCharacters = 60;
constexpr int kMinWordCharacters = 3;

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Used for comparing only; the words that go into the query keep their own capitals.
std::string lowered(std::string_view text) {
  auto u = unicode(text);
  u.toLower(icu::Locale::getRoot());
  return utf8(u);
}

// Words that are never the subject of a picture: function words, common
// verbs and adjectives, and the words cards are phrased with.
bool is_common_word(const std::string& lower) {
  // Entries must be in lower case, since callers pass lowered text. A joined name is looked up
  // whole, so a common word inside it doesn't rule the name out.
  static const std::unordered_set<std::string> words{
      "the",    "and",     "for",    "are",   "but",     "not",   "you",    "all",      "any",       "can",
      "had",    "her",     "was",    "one",   "our",     "out",   "has",    "his",      "how",       "its",
      "may",    "new",     "now",    "old",   "see",     "two",   "way",    "who",      "did",       "get",
      "let",    "say",     "she",    "too",   "use",     "with",  "from",   "that",     "this",      "these",
      "those",  "they",    "them",   "their", "there",   "then",  "than",   "what",     "when",      "where",
      "which",  "while",   "whose",  "why",   "will",    "would", "could",  "should",   "been",      "being",
      "have",   "into",    "onto",   "over",  "under",   "about", "after",  "before",   "between",   "through",
      "during", "because", "also",   "only",  "very",    "such",  "some",   "most",     "more",      "many",
      "much",   "each",    "every",  "other", "another", "same",  "both",   "either",   "neither",   "called",
      "known",  "named",   "used",   "made",  "does",    "doing", "done",   "were",     "just",      "like",
      "well",   "first",   "second", "third", "last",    "main",  "large",  "small",    "big",       "great",
      "long",   "high",    "low",    "true",  "false",   "yes",   "answer", "question", "following", "example",
      "means",  "mean",    "which",  "is",    "of",      "in",    "on",     "at",       "to",        "by",
      "as",     "an",      "or",     "if",    "it",      "be",    "do",     "so",       "up",
  };
  return words.contains(lower);
}

// Reads a full code point, so capitals outside the 16-bit range are recognised too; the length
// test comes first because an empty word has no first character.
bool capitalised(const icu::UnicodeString& word) { return word.length() > 0 && u_isupper(word.char32At(0)); }

// The offsets count UTF-16 units in the source text. For a joined name they run from its first
// word to its last.
struct Token {
  icu::UnicodeString text;
  int32_t start = 0;
  int32_t end = 0;
};

// The letter words of `text` in order, a run of capitalised words joined
// by single spaces taken as one name.
std::vector<Token> words_of(const icu::UnicodeString& text) {
  std::vector<Token> tokens;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return tokens;
  it->setText(text);
  int32_t start = it->first();
  for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
    // The iterator also returns spaces, punctuation and numbers as pieces. This range keeps
    // letters, kana and ideographs, so "1969" is dropped.
    const int32_t kind = it->getRuleStatus();
    if (kind < UBRK_WORD_LETTER || kind >= UBRK_WORD_IDEO_LIMIT) continue;
    Token token{icu::UnicodeString(text, start, end - start), start, end};
    // "The Eiffel Tower": a capitalised function word starts no name.
    if (!tokens.empty() && capitalised(token.text) && capitalised(tokens.back().text) &&
        !is_common_word(lowered(utf8(tokens.back().text))) &&
        text.tempSubStringBetween(tokens.back().end, start) == icu::UnicodeString(u" ")) {
      // Only words with exactly one space between them are joined: "Marie Curie" becomes one name,
      // while "Paris, France" stays two.
      tokens.back().text += u' ';
      tokens.back().text += token.text;
      // Moving the end lets a third word join, as in "Martin Luther King": the gap is measured
      // from here.
      tokens.back().end = end;
      continue;
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::string fallback_phrase(std::string_view text) {
  static const RE2 spaces(R"([\s\p{Z}\x{85}]+)");
  std::string spaced(text);
  // Turns line breaks, tabs and no-break spaces into plain spaces, so that splitting on " " finds
  // every word.
  RE2::GlobalReplace(&spaced, spaces, " ");
  std::string phrase;
  std::size_t taken = 0;
  for (const auto& piece : split_text(spaced, ' ')) {
    if (piece.empty()) continue;
    // Compares before counting up, so six words are taken and the seventh ends the loop.
    if (taken++ == kFallbackWords) break;
    phrase += (phrase.empty() ? "" : " ") + piece;
  }
  const auto u = unicode(phrase);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return phrase;
  it->setText(u);
  int32_t cut = it->first();
  for (int count = 0; count < kFallbackCharacters; ++count) {
    const int32_t next = it->next();
    // Running out of characters before the limit means that the phrase fits and is returned whole.
    // Otherwise `cut` stands after the 60th character, never inside one.
    if (next == icu::BreakIterator::DONE) return phrase;
    cut = next;
  }
  return utf8(u.tempSubStringBetween(0, cut));
}

std::string source_text(std::string_view front, std::string_view back, std::string_view card_type) {
  // The hidden answers of a cloze card name its subject, so they are preferred; a front without
  // any is used in full.
  if (lowered(card_type) == "cloze") {
    const auto answers = cloze_answers(front);
    if (answers.empty()) return strip_markup(front);
    std::string joined;
    for (const auto& answer : answers) joined += (joined.empty() ? "" : " ") + answer;
    return joined;
  }
  std::string text = strip_markup(back);
  // A back of one or two characters, such as "No" or "42", says too little to search for, so the
  // front is used.
  if (graphemes_up_to(text, 3) <= 2) text = strip_markup(front);
  return text;
}

}  // namespace

std::vector<std::string> cloze_answers(std::string_view text) {
  // An optional hint is matched but not captured: "{{c1::Paris::city}}" gives "Paris". The (?s)
  // lets an answer run over several lines.
  static const RE2 cloze(R"((?s)\{\{c\d+::(.*?)(?:::.*?)?\}\})");
  std::vector<std::string> answers;
  std::set<std::string> seen;
  if (!cloze.ok()) return answers;
  re2::StringPiece input(text.data(), text.size());
  std::string captured;
  while (RE2::FindAndConsume(&input, cloze, &captured)) {
    std::string answer = trim_text(strip_markup(captured));
    // Answers that differ only in case count as one, and the first spelling is kept.
    if (answer.empty() || !seen.insert(lowered(answer)).second) continue;
    answers.push_back(std::move(answer));
  }
  return answers;
}

std::vector<std::string> key_words(std::string_view text) {
  std::vector<std::string> chosen;
  std::set<std::string> seen;
  // "The Eiffel Tower is in Paris" gives "Eiffel Tower" and "Paris". A joined name takes up one of
  // the three places, however many words it has.
  for (const auto& token : words_of(unicode(text))) {
    const std::string word = utf8(token.text);
    const std::string lower = lowered(word);
    // The length is counted in characters, not bytes, so accented letters don't make a short word
    // pass.
    if (graphemes_up_to(word, kMinWordCharacters) < kMinWordCharacters || is_common_word(lower)) continue;
    if (!seen.insert(lower).second) continue;
    chosen.push_back(word);
    if (chosen.size() == kMaxKeyWords) break;
  }
  return chosen;
}

std::string image_search_query(std::string_view front, std::string_view back, std::string_view card_type) {
  const std::string text = source_text(front, back, card_type);
  const auto words = key_words(text);
  // Reached when the text holds only numbers, short words or common ones: "42 of 50" is then
  // searched as it stands. Empty text gives an empty query.
  if (words.empty()) return fallback_phrase(text);
  std::string phrase;
  for (const auto& word : words) phrase += (phrase.empty() ? "" : " ") + word;
  return phrase;
}

}  // namespace travik::app
