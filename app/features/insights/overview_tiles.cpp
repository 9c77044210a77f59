/*
 * Turns the index's topic, deck and question-type figures into the rows of the overview. Each pick
 * first drops entries with too few cards, then takes the head of an order, and tile_rows chooses
 * between topics and decks for the hardest and easiest rows. tile_state runs the same picks, so
 * its answer agrees with the rows. The functions keep no state, and the text helpers at the end
 * give a dash for numbers that cannot be shown.
 */
#include "overview_tiles.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>

namespace travik::features::insights {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A value that does not compare (not a number) becomes `sentinel`, so the
// orders below stay strict and such an entry sorts last.
double comparable(double value, double sentinel) { return std::isnan(value) ? sentinel : value; }

// Higher average difficulty goes first, and on a tie the lower recall. The sentinels are the worst
// value for this order, so a topic without a usable difficulty wins only when no other has one.
bool harder(const facade::FfiTopicInsight& a, const facade::FfiTopicInsight& b) {
  const double da = comparable(a.avg_difficulty, -kInfinity);
  const double db = comparable(b.avg_difficulty, -kInfinity);
  if (da != db) return da > db;
  return comparable(a.avg_retrievability, kInfinity) < comparable(b.avg_retrievability, kInfinity);
}

// The mirror of harder, with the sentinels' signs swapped too: a missing difficulty must count as
// very hard here to sort last.
bool easier(const facade::FfiTopicInsight& a, const facade::FfiTopicInsight& b) {
  const double da = comparable(a.avg_difficulty, kInfinity);
  const double db = comparable(b.avg_difficulty, kInfinity);
  if (da != db) return da < db;
  return comparable(a.avg_retrievability, -kInfinity) > comparable(b.avg_retrievability, -kInfinity);
}

// The first entry no later one goes before: the head of a stable sort.
template <class T, class Before>
std::optional<T> first_in_order(const std::vector<T>& entries, Before before) {
  const T* best = nullptr;
  for (const auto& entry : entries) {
    // Only a strictly better entry replaces the best one, so on a tie the earlier entry in the
    // input stays.
    if (!best || before(entry, *best)) best = &entry;
  }
  return best ? std::optional<T>(*best) : std::nullopt;
}

std::optional<facade::FfiTopicInsight> pick_topic(const std::vector<facade::FfiTopicInsight>& topics,
                                                  bool (*before)(const facade::FfiTopicInsight&,
                                                                 const facade::FfiTopicInsight&)) {
  std::vector<facade::FfiTopicInsight> eligible;
  for (const auto& topic : topics) {
    // A topic with 4 cards is passed over, one with 5 counts.
    if (topic.card_count > 4) eligible.push_back(topic);
  }
  return first_in_order(eligible, before);
}

// Converts before dividing, so 3 of 4 gives 0.75 and not 0. The callers filter out a zero whole
// first.
double ratio(std::int32_t part, std::int32_t whole) { return double(part) / double(whole); }

std::optional<facade::FfiDeckWeakness> pick_deck(const std::vector<facade::FfiDeckWeakness>& decks, bool hardest) {
  std::vector<facade::FfiDeckWeakness> eligible;
  for (const auto& deck : decks) {
    // An empty deck would give 0/0, which is not a number and would break the comparison below.
    if (deck.total_cards > 0) eligible.push_back(deck);
  }
  return first_in_order(eligible, [hardest](const auto& a, const auto& b) {
    // Decks compare by the share of weak cards, not their number: 2 weak of 4 (0.5) is harder than
    // 3 weak of 10 (0.3).
    const double ra = ratio(a.weak_count, a.total_cards);
    const double rb = ratio(b.weak_count, b.total_cards);
    return hardest ? ra > rb : ra < rb;
  });
}

std::string cards(std::int64_t count) { return std::to_string(count) + (count == 1 ? " card" : " cards"); }

TileRow topic_row(const facade::FfiTopicInsight& topic, bool hardest) {
  TileRow row;
  row.kind = TileRow::Kind::Topic;
  row.badge = hardest ? "HARDEST TOPIC" : "EASIEST TOPIC";
  row.tint = hardest ? "danger" : "success";
  row.name = topic.topic;
  row.numbers = cards(topic.card_count) + " \u00b7 " + percent_text(topic.avg_retrievability) + " recall";
  row.filter_value = topic.topic;
  // The badge's capitals are softened for the spoken label: "HARDEST TOPIC" becomes "Hardest
  // Topic".
  row.accessible_label = capitalized_words(row.badge) + ": " + topic.topic + ", " + cards(topic.card_count);
  row.accessible_hint = "Opens Browse filtered to this topic";
  return row;
}

TileRow deck_row(const facade::FfiDeckWeakness& deck, bool hardest) {
  TileRow row;
  row.kind = TileRow::Kind::Deck;
  row.badge = hardest ? "HARDEST DECK" : "EASIEST DECK";
  row.tint = hardest ? "danger" : "success";
  row.name = deck.deck_name;
  row.numbers = std::to_string(deck.weak_count) + "/" + std::to_string(deck.total_cards) + " weak";
  // The filter takes the deck's id, while the row and its label show the name.
  row.filter_value = deck.deck_id;
  row.accessible_label = capitalized_words(row.badge) + ": " + deck.deck_name + ", " + std::to_string(deck.weak_count) +
                         " of " + cards(deck.total_cards) + " weak";
  row.accessible_hint = "Opens Browse filtered to this deck";
  return row;
}

TileRow question_type_row(const facade::FfiQuestionTypeInsight& type) {
  TileRow row;
  row.kind = TileRow::Kind::QuestionType;
  row.badge = "STRUGGLING QUESTION TYPE";
  row.tint = "warning";
  row.name = capitalized_words(type.question_type);
  const std::string weak = std::to_string(type.weak_count) + " of " + cards(type.card_count) + " weak";
  row.numbers = weak;
  // The filter keeps the type as the index spells it; only the shown name is capitalized.
  row.filter_value = type.question_type;
  row.accessible_label = "Struggling question type: " + type.question_type + ", " + weak;
  row.accessible_hint = "Opens Browse filtered to this question type";
  return row;
}

}  // namespace

std::optional<facade::FfiTopicInsight> hardest_topic(const std::vector<facade::FfiTopicInsight>& topics) {
  return pick_topic(topics, harder);
}

std::optional<facade::FfiTopicInsight> easiest_topic(const std::vector<facade::FfiTopicInsight>& topics) {
  return pick_topic(topics, easier);
}

std::optional<facade::FfiDeckWeakness> hardest_deck(const std::vector<facade::FfiDeckWeakness>& decks) {
  return pick_deck(decks, true);
}

std::optional<facade::FfiDeckWeakness> easiest_deck(const std::vector<facade::FfiDeckWeakness>& decks) {
  return pick_deck(decks, false);
}

std::optional<facade::FfiQuestionTypeInsight> struggling_question_type(
    const std::vector<facade::FfiQuestionTypeInsight>& types, const std::optional<facade::FfiKbIndexStatus>& status) {
  // With no status or nothing indexed yet there is no pick, whatever types were passed in.
  if (!status || status->indexed <= 0) return std::nullopt;
  std::vector<facade::FfiQuestionTypeInsight> eligible;
  for (const auto& type : types) {
    if (type.card_count > 2) eligible.push_back(type);
  }
  return first_in_order(eligible, [](const auto& a, const auto& b) {
    return ratio(a.weak_count, a.card_count) > ratio(b.weak_count, b.card_count);
  });
}

// Gives at most three rows, in a fixed order: hardest, easiest, question type. A topic is
// preferred in the first two, and a deck fills in where no topic fits.
std::vector<TileRow> tile_rows(const TileInputs& inputs) {
  const auto hard_topic = hardest_topic(inputs.topics);
  const auto easy_topic = easiest_topic(inputs.topics);
  const auto hard_deck = hardest_deck(inputs.weak_decks);
  const auto easy_deck = easiest_deck(inputs.weak_decks);
  std::vector<TileRow> rows;
  if (hard_topic) {
    rows.push_back(topic_row(*hard_topic, true));
  } else if (hard_deck) {
    rows.push_back(deck_row(*hard_deck, true));
  }
  // With a single eligible topic, hardest and easiest are the same one, so this slot goes to the
  // easiest deck instead. A deck that is also the hardest is left out in the same way, even when
  // the first row shows a topic.
  if (easy_topic && (!hard_topic || easy_topic->topic != hard_topic->topic)) {
    rows.push_back(topic_row(*easy_topic, false));
  } else if (easy_deck && (!hard_deck || hard_deck->deck_id != easy_deck->deck_id)) {
    rows.push_back(deck_row(*easy_deck, false));
  }
  if (const auto type = struggling_question_type(inputs.question_types, inputs.status)) {
    rows.push_back(question_type_row(*type));
  }
  return rows;
}

std::string tile_state(const TileInputs& inputs, bool loading, bool has_formula_cards) {
  // Loading shows only while there is neither a topic nor a status, so a reload keeps the earlier
  // tiles on screen.
  if (loading && inputs.topics.empty() && !inputs.status) return "loading";
  // The easiest deck needs no check of its own: it exists exactly when a hardest deck does.
  const bool any = hardest_topic(inputs.topics) || easiest_topic(inputs.topics) || hardest_deck(inputs.weak_decks) ||
                   struggling_question_type(inputs.question_types, inputs.status);
  return any || has_formula_cards ? "tiles" : "empty";
}

FormulaRow formula_row(const facade::FfiFormulaCard& card) {
  const std::string difficulty = one_decimal(card.difficulty);
  return {card.card_id, card.front,
          "Difficulty " + difficulty + "/10 \u00b7 " + percent_text(card.retrievability) + " recall",
          "Formula card: " + card.front + ", difficulty " + difficulty + " of 10"};
}

// Rounds a fraction to a whole percent: 0.876 gives "88%".
std::string percent_text(double fraction) {
  if (!std::isfinite(fraction)) return "\u2014";
  const double percent = std::round(fraction * 100.0);
  // A finite fraction can still overflow when multiplied by 100, and a value outside the range of
  // long long must not reach the cast below.
  if (!std::isfinite(percent) || std::fabs(percent) > 1e15) return "\u2014";
  return std::to_string(static_cast<long long>(percent)) + "%";
}

std::string one_decimal(double value) {
  if (!std::isfinite(value)) return "\u2014";
  // to_chars ignores the C locale, which a Qt application sets from the
  // environment (a "," in German).
  char buffer[400];
  // The buffer holds even the largest double in fixed notation: 309 digits, a sign, the point and
  // one decimal.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  if (end.ec != std::errc()) return "\u2014";
  // to_chars writes no terminating zero, so the string is built from the range it reports.
  return std::string(buffer, end.ptr);
}

// Raises the first letter of each word and lowers the rest, for ASCII letters only; other bytes,
// such as those of UTF-8 characters, pass unchanged. Only a space starts a new word, so "fill-in
// BLANK" becomes "Fill-in Blank".
std::string capitalized_words(const std::string& text) {
  std::string out = text;
  bool start = true;
  for (char& c : out) {
    if (c == ' ') {
      start = true;
      continue;
    }
    if (c >= 'a' && c <= 'z' && start)
      c = char(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z' && !start)
      c = char(c - 'A' + 'a');
    // Any character but a space uses up the word's start, so "3d" stays "3d".
    start = false;
  }
  return out;
}

}  // namespace travik::features::insights
