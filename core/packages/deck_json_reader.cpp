/*
 * Turns the text of a deck.json into a TravikExport by reacting to parser events, so the record
 * fills while the text is read. A stack of frames, one for each open object or array, tells the
 * handler where a value belongs: a key picks the field, the next value is stored, skipped or
 * refused, and closing an object checks that its required keys came. The fast path drives the
 * handler first; when it declines, the library's SAX reader starts over with a new handler. The
 * first fault stops the reading, and its message is returned instead of the record.
 */
#include "core/packages/deck_json_reader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "core/packages/json_fast_path.h"
#include "core/store/types/bounded_json.h"

namespace travik::packages {
namespace {

using Json = nlohmann::json;

// A key's position is its field number. The handler's switches use 0 to 4 here and 0 to 9 for
// cards as plain numbers, so a key moved or inserted sends values to the wrong member. The tests
// for `top.field <= 2` also rely on the three texts coming first.
constexpr std::array<std::string_view, 5> kDeckKeys = {"version", "deck_name", "deck_description", "cards",
                                                       "media_files"};
constexpr std::array<std::string_view, 10> kCardKeys = {"card_type",  "front_content", "back_content", "ease_factor",
                                                        "interval",   "card_state",    "due_date",     "stability",
                                                        "difficulty", "tags"};
constexpr std::size_t kRequiredCardKeys = 9;  // all but tags

// The fewest bytes a card can take: its nine keys with empty texts and
// one-digit numbers. With the comma before it, no text holds more cards than
// its size over this and one.
constexpr std::string_view kSmallestCard =
    R"({"card_type":"","front_content":"","back_content":"","ease_factor":0,"interval":0,)"
    R"("card_state":"","due_date":"","stability":0,"difficulty":0})";
constexpr int kUnknownKey = -1;

enum class Frame { Deck, Cards, Card, MediaFiles, Tags, SkippedObject, SkippedArray };

struct OpenFrame {
  Frame kind;
  std::uint32_t seen = 0;        // known keys met (bit per key index)
  int field = kUnknownKey;       // the key whose value comes next (objects)
  std::set<std::string> others;  // unknown keys met, for the duplicate check
};

template <std::size_t N>
int key_index(const std::array<std::string_view, N>& keys, std::string_view key) {
  for (std::size_t i = 0; i < N; ++i) {
    if (keys[i] == key) return static_cast<int>(i);
  }
  return kUnknownKey;
}

// The event handler of the library's SAX reader. Every handler returns
// false to stop the reading once `error` holds the fault.
class DeckJsonHandler {
 public:
  // Room for the most cards the text can hold, taken at once: the list is
  // never moved while it grows, and the room no card fills costs address
  // space, not memory.
  explicit DeckJsonHandler(std::size_t text_size) { deck.cards.reserve(text_size / (kSmallestCard.size() + 1) + 1); }

  // Filled as the events come, so after a fault it holds only a part of the deck.
  TravikExport deck;
  std::string error;

  // null is a wrong type for every known field: `tags` may be left out, but not given as null.
  bool null() { return scalar("null"); }
  bool boolean(bool) { return scalar("a boolean"); }
  bool number_integer(Json::number_integer_t value) { return number(static_cast<double>(value), value); }
  bool number_unsigned(Json::number_unsigned_t value) {
    // A value past the signed 64-bit range, such as 9223372036854775808, leaves this empty. The
    // third argument then tells number() that it was still a whole number, so `interval` reports
    // it as out of range and not as a wrong type.
    std::optional<std::int64_t> integral;
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      integral = static_cast<std::int64_t>(value);
    }
    return number(static_cast<double>(value), integral, true);
  }
  // No integral value goes along, so `interval` refuses even 5.0, while the three double fields
  // take it.
  bool number_float(Json::number_float_t value, const Json::string_t&) { return number(value, std::nullopt); }
  bool binary(Json::binary_t&) { return scalar("binary"); }

  bool string(Json::string_t& text) {
    if (frames_.empty()) return fail("invalid type: expected a deck export object");
    OpenFrame& top = frames_.back();
    switch (top.kind) {
      case Frame::Deck:
        switch (top.field) {
          case 0: deck.version = std::move(text); return true;
          case 1: deck.deck_name = std::move(text); return true;
          case 2: deck.deck_description = std::move(text); return true;
          case 3: return wrong_type("cards", "a sequence");
          case 4: return wrong_type("media_files", "a sequence");
          default: return true;
        }
      case Frame::Card: return card_string(top.field, text);
      case Frame::Cards: return fail("invalid type: expected a card object");
      case Frame::MediaFiles: deck.media_files.push_back(std::move(text)); return true;
      case Frame::Tags: deck.cards.back().tags.push_back(std::move(text)); return true;
      default: return true;
    }
  }

  bool start_object(std::size_t) {
    if (frames_.empty()) return open(Frame::Deck);
    OpenFrame& top = frames_.back();
    switch (top.kind) {
      case Frame::Deck:
        if (top.field == kUnknownKey) return open(Frame::SkippedObject);
        return wrong_type(kDeckKeys[static_cast<std::size_t>(top.field)], top.field <= 2 ? "a string" : "a sequence");
      // The card joins the list before its frame opens, so `deck.cards.back()` is the card being
      // read until its object closes. card_string(), number() and the strings of `tags` rely on
      // that.
      case Frame::Cards: deck.cards.emplace_back(); return open(Frame::Card);
      case Frame::Card:
        if (top.field == kUnknownKey) return open(Frame::SkippedObject);
        return card_wrong_type(top.field);
      case Frame::MediaFiles: return wrong_type("media_files", "a string");
      case Frame::Tags: return wrong_type("tags", "a sequence of strings");
      // Objects and arrays inside a skipped value still get frames, so the depth limit and the
      // duplicate check hold there too.
      default: return open(Frame::SkippedObject);
    }
  }

  bool start_array(std::size_t) {
    if (frames_.empty()) return fail("invalid type: expected a deck export object");
    OpenFrame& top = frames_.back();
    switch (top.kind) {
      case Frame::Deck:
        if (top.field == 3) return open(Frame::Cards);
        if (top.field == 4) return open(Frame::MediaFiles);
        if (top.field == kUnknownKey) return open(Frame::SkippedArray);
        return wrong_type(kDeckKeys[static_cast<std::size_t>(top.field)], "a string");
      case Frame::Card:
        if (top.field == 9) return open(Frame::Tags);
        if (top.field == kUnknownKey) return open(Frame::SkippedArray);
        return card_wrong_type(top.field);
      case Frame::Cards: return fail("invalid type: expected a card object");
      case Frame::MediaFiles: return wrong_type("media_files", "a string");
      case Frame::Tags: return wrong_type("tags", "a sequence of strings");
      default: return open(Frame::SkippedArray);
    }
  }

  bool key(Json::string_t& name) {
    OpenFrame& top = frames_.back();
    // In a skipped object each key stays unknown, even one spelled like a deck key, and goes into
    // `others`.
    int index = kUnknownKey;
    if (top.kind == Frame::Deck) index = key_index(kDeckKeys, name);
    if (top.kind == Frame::Card) index = key_index(kCardKeys, name);
    // Known keys are tracked as bits: `tags` has index 9, so the first one sets bit 512 in `seen`
    // and a second one finds it set. For an unknown key, insert() reports whether the name was
    // already there.
    bool repeated = index == kUnknownKey ? !top.others.insert(name).second : (top.seen & (1u << index)) != 0;
    if (repeated) return fail(fmt::format("duplicate field `{}`", name));
    if (index != kUnknownKey) top.seen |= 1u << index;
    top.field = index;
    return true;
  }

  bool end_object() {
    const OpenFrame& top = frames_.back();
    if (top.kind == Frame::Deck) {
      // The check follows the table, so with several keys missing the error names the first one in
      // table order.
      for (std::size_t i = 0; i < kDeckKeys.size(); ++i) {
        if ((top.seen & (1u << i)) == 0) return fail(fmt::format("missing field `{}`", kDeckKeys[i]));
      }
    } else if (top.kind == Frame::Card) {
      for (std::size_t i = 0; i < kRequiredCardKeys; ++i) {
        if ((top.seen & (1u << i)) == 0) return fail(fmt::format("missing field `{}`", kCardKeys[i]));
      }
    }
    frames_.pop_back();
    return true;
  }

  bool end_array() {
    frames_.pop_back();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& fault) {
    // A handler's own message is kept; the parser's text is only used when no handler has noted a
    // fault.
    if (error.empty()) error = fault.what();
    return false;
  }

 private:
  bool fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }
  bool wrong_type(std::string_view key, std::string_view expected) {
    return fail(fmt::format("invalid type for field `{}`: expected {}", key, expected));
  }
  bool card_wrong_type(int field) {
    switch (field) {
      case 3:
      case 7:
      case 8: return wrong_type(kCardKeys[static_cast<std::size_t>(field)], "a number");
      case 4: return wrong_type("interval", "i32");
      case 9: return wrong_type("tags", "a sequence");
      default: return wrong_type(kCardKeys[static_cast<std::size_t>(field)], "a string");
    }
  }

  // The same bound as a text refused before reading it: nothing nested
  // deeper is ever taken in.
  bool open(Frame kind) {
    // Tested before the push, so at most kJsonDepthLimit frames are open, with the deck object
    // counted as the first.
    if (frames_.size() >= kJsonDepthLimit) return fail(json_too_deep_message());
    OpenFrame frame{};
    frame.kind = kind;
    frames_.push_back(std::move(frame));
    return true;
  }

  // A value that no field of the record takes: fine where it is skipped.
  bool scalar(std::string_view) {
    if (frames_.empty()) return fail("invalid type: expected a deck export object");
    OpenFrame& top = frames_.back();
    switch (top.kind) {
      case Frame::Deck:
        // No known field takes null, a boolean or binary, so on this level only the value of an
        // unknown key passes.
        if (top.field == kUnknownKey) return true;
        return wrong_type(kDeckKeys[static_cast<std::size_t>(top.field)], top.field <= 2 ? "a string" : "a sequence");
      case Frame::Card:
        if (top.field == kUnknownKey) return true;
        return card_wrong_type(top.field);
      case Frame::Cards: return fail("invalid type: expected a card object");
      case Frame::MediaFiles: return wrong_type("media_files", "a string");
      case Frame::Tags: return wrong_type("tags", "a sequence of strings");
      default: return true;
    }
  }

  bool number(double value, std::optional<std::int64_t> integral, bool is_unsigned = false) {
    // Outside a card no field takes a number, so scalar() decides between skipping and refusing.
    // Past this test the list has a card, because a Card frame opens only after its card was
    // added.
    if (frames_.empty() || frames_.back().kind != Frame::Card) return scalar("a number");
    ShareCard& card = deck.cards.back();
    switch (frames_.back().field) {
      case 3: card.ease_factor = value; return true;
      case 7: card.stability = value; return true;
      case 8: card.difficulty = value; return true;
      case 4:
        // Two faults are told apart here: 1.5 has neither an integral value nor the unsigned mark,
        // so its type is wrong; 2147483648 is whole but one past the largest 32-bit integer, so it
        // is out of range.
        if (!integral && !is_unsigned) return wrong_type("interval", "i32");
        if (!integral || *integral < std::numeric_limits<std::int32_t>::min() ||
            *integral > std::numeric_limits<std::int32_t>::max()) {
          return fail("invalid value for field `interval`: out of range for i32");
        }
        card.interval = static_cast<std::int32_t>(*integral);
        return true;
      // The card's texts and `tags` refuse a number through scalar(), and an unknown key lets it
      // pass.
      default: return scalar("a number");
    }
  }

  bool card_string(int field, Json::string_t& text) {
    ShareCard& card = deck.cards.back();
    switch (field) {
      case 0: card.card_type = std::move(text); return true;
      case 1: card.front_content = std::move(text); return true;
      case 2: card.back_content = std::move(text); return true;
      case 5: card.card_state = std::move(text); return true;
      case 6: card.due_date = std::move(text); return true;
      case kUnknownKey: return true;
      default: return card_wrong_type(field);
    }
  }

  // The last frame is the innermost open value. The stack is empty before the deck object opens,
  // which is how the handlers recognise a top-level value of the wrong kind.
  std::vector<OpenFrame> frames_;
};

// A text that nests too deep is refused for that, whatever else is wrong
// with it; the check only runs once the reading has failed.
std::string refusal(std::string_view text, std::string error) {
  if (json_nests_too_deep(text)) return json_too_deep_message();
  // The caller gets a message even when the reading stopped without noting one.
  return error.empty() ? std::string("malformed deck.json") : std::move(error);
}

}  // namespace

std::expected<TravikExport, std::string> read_deck_json(std::string_view text) {
  {
    // This handler's scope ends before the second one is made, so the two reserved card lists are
    // not held together and nothing half-read is carried over.
    DeckJsonHandler handler(text.size());
    switch (read_json_fast_path(text, handler)) {
      // `deck` is a member, so without the move the whole card list would be copied.
      case JsonFastPath::Read: return std::move(handler.deck);
      case JsonFastPath::StoppedByHandler: return std::unexpected(refusal(text, std::move(handler.error)));
      case JsonFastPath::Declined: break;  // the library reads it and names the fault
    }
  }
  DeckJsonHandler handler(text.size());
  // The last two arguments refuse anything but white space after the value, and treat comments as
  // errors.
  if (!Json::sax_parse(text.begin(), text.end(), &handler, Json::input_format_t::json, true, false)) {
    return std::unexpected(refusal(text, std::move(handler.error)));
  }
  return std::move(handler.deck);
}

}  // namespace travik::packages
