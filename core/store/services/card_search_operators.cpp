/*
 * Turns a typed query into filter criteria plus leftover free text. The query is split into
 * tokens, and each is offered to apply_operator, which hands "is" and "prop" values to their own
 * helpers. A helper that returns false has left the filter untouched, and its token joins the
 * plain text. Tokens act on one filter in typed order: tag and deck names add up, a later interval
 * bound replaces an earlier one, and "is:" criteria keep the value already there.
 */
#include "core/store/services/card_search_operators.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <charconv>
#include <limits>
#include <optional>

#include "core/store/services/white_space.h"

namespace travik::store {

namespace {

// Calls `visit(code_point, bytes)` for each character; bytes that are not
// valid UTF-8 come through one at a time with a negative code point.
template <class Visit>
void for_each_character(std::string_view text, Visit&& visit) {
  int32_t i = 0;
  const auto length = static_cast<int32_t>(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  while (i < length) {
    int32_t start = i;
    UChar32 c;
    // U8_NEXT moves i past what it read, so start to i spans exactly the bytes passed on,
    // malformed ones included.
    U8_NEXT(bytes, i, length, c);
    visit(c, text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
  }
}

std::string trim_white_space(std::string_view text) {
  // These start crossed, so text of white space alone yields an empty string. For " ab " begin
  // becomes 1 and end 3.
  size_t begin = text.size();
  size_t end = 0;
  size_t at = 0;
  for_each_character(text, [&](UChar32 c, std::string_view bytes) {
    if (!is_white_space(c)) {
      begin = std::min(begin, at);
      end = at + bytes.size();
    }
    at += bytes.size();
  });
  return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

// A signed 64-bit decimal: optional sign, then digits only.
std::optional<int64_t> parse_int64(std::string_view text) {
  // from_chars takes a minus but no plus, so the plus is removed here; requiring a digit next
  // rejects "+-5".
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  }
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing characters, as in "7d"; the error check covers overflow and
  // missing digits.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int64_t saturating_add(int64_t value, int64_t delta) {
  // Comparing against the limit minus delta avoids signed overflow, which would be undefined
  // behaviour.
  if (delta > 0 && value > std::numeric_limits<int64_t>::max() - delta) return std::numeric_limits<int64_t>::max();
  if (delta < 0 && value < std::numeric_limits<int64_t>::min() - delta) return std::numeric_limits<int64_t>::min();
  return value + delta;
}

// "prop:ivl..." after the key: the interval operator and its number.
bool apply_interval(std::string_view value, CardSearchFilter& filter) {
  constexpr std::string_view kIvl = "ivl";
  if (!value.starts_with(kIvl)) return false;
  value.remove_prefix(kIvl.size());
  std::string_view op;
  // Two-character operators come first: otherwise "ivl>=5" would match ">" and fail on the number
  // "=5".
  for (std::string_view candidate : {">=", "<=", ">", "=", "<"}) {
    if (value.starts_with(candidate)) {
      op = candidate;
      break;
    }
  }
  if (op.empty()) return false;
  auto number = parse_int64(value.substr(op.size()));
  if (!number) return false;
  if (op == "=") {
    filter.interval_min = *number;
    filter.interval_max = *number;
  } else if (op == ">") {
    // The filter's bounds are inclusive, so strict ones shift by a day: "ivl>7" gives a minimum of
    // 8, "ivl<7" a maximum of 6.
    filter.interval_min = saturating_add(*number, 1);
  } else if (op == "<") {
    filter.interval_max = saturating_add(*number, -1);
  } else if (op == ">=") {
    filter.interval_min = *number;
  } else {
    filter.interval_max = *number;
  }
  return true;
}

template <class T>
void set_if_absent(std::optional<T>& field, T value) {
  // Presence decides, not the value: a suspended criterion already set to false survives
  // "is:suspended".
  if (!field) field = std::move(value);
}

bool apply_is(std::string_view value, std::string_view local_today, CardSearchFilter& filter) {
  if (value == "new")
    set_if_absent(filter.card_state, std::string("new"));
  else if (value == "learn" || value == "learning")
    set_if_absent(filter.card_state, std::string("learning"));
  else if (value == "review")
    set_if_absent(filter.card_state, std::string("review"));
  else if (value == "due")
    set_if_absent(filter.due_before, std::string(local_today));
  else if (value == "leech")
    set_if_absent(filter.is_leech, true);
  else if (value == "suspended")
    set_if_absent(filter.suspended, true);
  else
    return false;
  // A known value counts as applied even when its field was already set, so in "is:new is:review"
  // the second token changes nothing and is still dropped from the text.
  return true;
}

// True when the token was an operator (and has been applied).
bool apply_operator(std::string_view token, std::string_view local_today, CardSearchFilter& filter) {
  // Only the first colon splits, so "deck:A::B" keeps "A::B" as its value.
  auto colon = token.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view key = token.substr(0, colon);
  std::string_view value = token.substr(colon + 1);
  if (key == "tag") {
    if (value.empty()) return false;
    filter.tag_names.emplace_back(value);
    return true;
  }
  if (key == "deck") {
    if (value.empty()) return false;
    filter.deck_names.emplace_back(value);
    return true;
  }
  if (key == "is") return apply_is(value, local_today, filter);
  if (key == "prop") return apply_interval(value, filter);
  return false;
}

}  // namespace

std::vector<std::string> tokenize_search_query(std::string_view query) {
  std::vector<std::string> tokens;
  std::string current;
  bool started = false;
  bool in_quotes = false;
  for_each_character(query, [&](UChar32 c, std::string_view bytes) {
    // Quotes may open inside a token: deck:"My Deck" becomes the single token deck:My Deck. Since
    // they are dropped, a fully quoted operator still acts as one.
    if (c == '"') {
      in_quotes = !in_quotes;
      started = true;
    } else if (!in_quotes && is_white_space(c)) {
      if (started) tokens.push_back(std::move(current));
      // A moved-from string has unspecified content, so it must be cleared before reuse.
      current.clear();
      started = false;
    } else {
      current += bytes;
      started = true;
    }
  });
  if (started) tokens.push_back(std::move(current));
  return tokens;
}

CardSearchFilter lift_search_operators(CardSearchFilter filter, std::string_view local_today) {
  if (!filter.query) return filter;
  std::string received = std::move(*filter.query);
  filter.query.reset();

  std::string plain;
  bool first_plain = true;
  bool consumed = false;
  for (const auto& token : tokenize_search_query(received)) {
    if (apply_operator(token, local_today, filter)) {
      consumed = true;
      continue;
    }
    // A flag is used because plain can still be empty after an empty first token.
    if (!first_plain) plain += ' ';
    plain += token;
    first_plain = false;
  }
  std::string remaining = trim_white_space(plain);
  // Without operators or remaining text, as for a query of two quotes, the received query is put
  // back. build_search_query then finds no term in it and matches nothing, where an absent query
  // would add no condition.
  if (!remaining.empty())
    filter.query = std::move(remaining);
  else if (!consumed)
    filter.query = std::move(received);
  return filter;
}

}  // namespace travik::store
