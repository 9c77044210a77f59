// The quick JSON reader against the library's strict reader: whatever it
// reads gives the library's events in the library's order, and whatever the
// library refuses it leaves to the library.
#include "core/packages/json_fast_path.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/packages/io/json_event_recorder.h"

namespace travik::packages {
namespace {

using Recorder = test::JsonEventRecorder;
using test::library_reads;

// The contract, for any text: read here means read by the library with the
// same events; refused by the library means not read here.
void expect_agrees_with_library(std::string_view text) {
  Recorder quick;
  Recorder library;
  const JsonFastPath outcome = read_json_fast_path(text, quick);
  const bool read = library_reads(text, library);
  // A default recorder accepts every event, so a stop reported here would be the reader's own
  // mistake. ASSERT returns only from this helper, and the calling test goes on.
  ASSERT_NE(outcome, JsonFastPath::StoppedByHandler) << text;
  // Events are compared only after a full reading; what the recorder holds after a decline is not
  // checked. Declining a text that the library reads is allowed, so this helper alone would pass a
  // reader that always declined.
  if (outcome == JsonFastPath::Read) {
    EXPECT_TRUE(read) << text;
    EXPECT_EQ(quick.events, library.events) << text;
  }
  if (!read) {
    EXPECT_EQ(outcome, JsonFastPath::Declined) << text;
  }
}

struct Case {
  const char* name;
  // Carries its own length because one case holds a zero byte: `["a\0b"]` is 7 bytes, and without
  // the length it would be cut to the 3 bytes before the zero.
  std::string text;
  bool read_here;  // false: left to the library
  // GoogleTest finds this by argument lookup and prints the name, instead of dumping texts that
  // hold control bytes and broken UTF-8.
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class JsonFastPathCase : public testing::TestWithParam<Case> {};

TEST_P(JsonFastPathCase, AgreesWithTheLibrary) {
  const Case& c = GetParam();
  expect_agrees_with_library(c.text);
  Recorder quick;
  // Pins which side reads the text, which the agreement check leaves open. A case that starts to
  // be read here fails too, until its flag is changed.
  EXPECT_EQ(read_json_fast_path(c.text, quick) == JsonFastPath::Read, c.read_here);
}

// A false flag does not always mean bad JSON. 18446744073709551616 is 2 to the power 64, one past
// the largest unsigned 64-bit value; the library reads it as a float, while the quick reader
// leaves it alone. 18446744073709551615 and -9223372036854775808 are the last integers that fit,
// and they are read here.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonFastPathCase,
    testing::Values(
        Case{"Nested", R"( {"a":[1,{"b":[]},{}],"c":{"d":null,"e":true,"f":false}} )", true},
        Case{"Spaces", "\t[\r\n 1 ,\n2 ]\n", true},
        Case{"Escapes", R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC\ud83d\ude00\u0000x"])", true},
        Case{"Utf8", "[\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xED\x9F\xBF \xEF\xBF\xBF \xF4\x8F\xBF\xBF\"]", true},
        Case{"Integers", "[0,-0,7,-7,18446744073709551615,-9223372036854775808]", true},
        Case{"Floats", "[2.5,-0.0,1e5,1E+2,-3.25e-3,0.1,1e-7,4.9e-324,1.7976931348623157e308]", true},
        Case{"DuplicateKeys", R"({"a":1,"a":2})", true}, Case{"Empty", "", false}, Case{"OnlySpaces", "  ", false},
        Case{"ByteOrderMark", "\xEF\xBB\xBF[]", false}, Case{"LeadingZero", "[01]", false},
        Case{"BareDot", "[1.]", false}, Case{"NoIntegerPart", "[.5]", false}, Case{"PlusSign", "[+1]", false},
        Case{"LoneMinus", "[-]", false}, Case{"EmptyExponent", "[1e]", false},
        Case{"UnsignedPastSixtyFourBits", "[18446744073709551616]", false},
        Case{"SignedPastSixtyFourBits", "[-9223372036854775809]", false}, Case{"FloatOverflow", "[1e400]", false},
        Case{"TrailingComma", "[1,]", false}, Case{"TrailingMemberComma", R"({"a":1,})", false},
        Case{"MissingColon", R"({"a" 1})", false}, Case{"NumberKey", "{1:2}", false},
        Case{"MissingComma", "[1 2]", false}, Case{"Unclosed", R"({"a":[1)", false}, Case{"StrayCloser", "[1]]", false},
        Case{"WrongCloser", "[1}", false}, Case{"TextAfter", "[1]x", false}, Case{"TwoValues", "1 2", false},
        Case{"CutLiteral", "[tru]", false}, Case{"LiteralRunOn", "[truex]", false},
        Case{"UnknownEscape", R"(["\x"])", false}, Case{"ShortUnicodeEscape", R"(["\u12"])", false},
        Case{"LoneHighSurrogate", R"(["\ud800"])", false}, Case{"LoneLowSurrogate", R"(["\udc00"])", false},
        Case{"HighSurrogateThenLetter", R"(["\ud800\u0041"])", false}, Case{"ControlCharacter", "[\"a\x01\"]", false},
        Case{"NulInString", std::string("[\"a\0b\"]", 7), false}, Case{"OverlongTwoBytes", "[\"\xC0\x80\"]", false},
        Case{"OverlongThreeBytes", "[\"\xE0\x80\x80\"]", false}, Case{"EncodedSurrogate", "[\"\xED\xA0\x80\"]", false},
        Case{"PastLastCodePoint", "[\"\xF4\x90\x80\x80\"]", false}, Case{"CutSequence", "[\"\xE2\x82\"]", false},
        Case{"LoneContinuation", "[\"\x80\"]", false}, Case{"UnclosedString", "[\"abc", false}),
    [](const auto& info) { return std::string(info.param.name); });

const std::string kDeck =
    R"({"version":"1.0","deck_name":"D \"\u00fc\"","deck_description":"","cards":[)"
    R"({"card_type":"basic","front_content":"f\n\u00e9","back_content":"\ud83d\ude00 b","ease_factor":2.5,)"
    R"("interval":-3,"card_state":"new","due_date":"","stability":1e-07,"difficulty":1e+16,"tags":["x"]},)"
    R"({"card_type":"cloze","front_content":"{{c1::x}}","back_content":"","ease_factor":0,"interval":0,)"
    R"("card_state":"review","due_date":"2026-01-02","stability":12.5,"difficulty":5,"extra":[true,null]}],)"
    R"("media_files":["a.png"]})";

// Every text one byte away from a deck, by changing, removing or doubling a
// byte: the contract holds for each, and the unchanged deck is read here.
TEST(JsonFastPath, AgreesWithTheLibraryOnTextsOneByteFromADeck) {
  Recorder quick;
  ASSERT_EQ(read_json_fast_path(kDeck, quick), JsonFastPath::Read);
  // Structure characters, parts of numbers and escapes, and bytes that break UTF-8 or are barred
  // in strings. A hex escape takes in every hex digit after it, so a digit or a letter from a to f
  // must not be placed right behind `\xFF`.
  const std::string replacements = "\"\\{}[],:0-.eE+ \x01\x80\xC3\xFFtn/u";
  for (std::size_t at = 0; at < kDeck.size(); ++at) {
    for (char byte : replacements) {
      std::string changed = kDeck;
      changed[at] = byte;
      expect_agrees_with_library(changed);
    }
    std::string removed = kDeck;
    removed.erase(at, 1);
    expect_agrees_with_library(removed);
    std::string doubled = kDeck;
    doubled.insert(at, 1, kDeck[at]);
    expect_agrees_with_library(doubled);
  }
}

// A handler that stops at its n-th event stops both readers at that event.
TEST(JsonFastPath, StopsWhereTheHandlerStopsTheLibrary) {
  Recorder all;
  ASSERT_EQ(read_json_fast_path(kDeck, all), JsonFastPath::Read);
  // The recorder stores an event and then returns false once it holds `stop` of them, so with
  // `stop` at 1 the first event is kept and ends the reading. The last round stops at the deck's
  // closing brace, and even there the outcome has to be a stop, not a full reading.
  for (std::size_t stop = 1; stop <= all.events.size(); ++stop) {
    Recorder quick(stop);
    Recorder library(stop);
    const JsonFastPath outcome = read_json_fast_path(kDeck, quick);
    const bool read = library_reads(kDeck, library);
    EXPECT_EQ(outcome, JsonFastPath::StoppedByHandler);
    EXPECT_FALSE(read);
    EXPECT_EQ(quick.events, library.events) << stop;
  }
}

// Nesting far past any limit is read without recursing.
TEST(JsonFastPath, ReadsDeepNestingWithItsOwnStack) {
  // Each bracket gives one event, so 200,000 openers and as many closers make 400,000.
  const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
  Recorder quick;
  EXPECT_EQ(read_json_fast_path(deep, quick), JsonFastPath::Read);
  EXPECT_EQ(quick.events.size(), 400'000u);
}

}  // namespace
}  // namespace travik::packages
