/*
 * Covers a dictionary lookup from the typed field to the text inserted for it. The field is
 * reduced to a plain word, the word decides together with the number of fields whether a lookup is
 * offered, and a request address is built from it. The JSON answer is then turned into escaped
 * HTML, or into no value when it holds nothing usable.
 */
#include "card_editor/logic/dictionary_lookup.h"

#include <gtest/gtest.h>

namespace travik::card_editor {
namespace {

// Tags and outer white space go, but entities are not decoded, so "a&nbsp;b" stays as it is.
TEST(DictionaryLookupTest, WordIsTheFieldWithoutMarkup) {
  EXPECT_EQ(dictionary_word("<p>hello</p>"), "hello");
  EXPECT_EQ(dictionary_word("  <br> "), "");
  EXPECT_EQ(dictionary_word("a&nbsp;b"), "a&nbsp;b");
}

// Four words is the limit, and a run of spaces separates only once: "a    b" split at every space
// would give five pieces and be refused. The second argument is the number of fields, of which
// there must be at least two.
TEST(DictionaryLookupTest, OfferedForShortTermsWithASecondField) {
  EXPECT_TRUE(can_offer_dictionary("heart", 2));
  EXPECT_TRUE(can_offer_dictionary("one two three four", 2));
  EXPECT_FALSE(can_offer_dictionary("one two three four five", 2));
  EXPECT_TRUE(can_offer_dictionary("a    b", 2));
  EXPECT_FALSE(can_offer_dictionary("heart", 1));
  EXPECT_FALSE(can_offer_dictionary("", 2));
}

// The slash, question mark and hash are encoded so that the word cannot add path segments, a query
// or a fragment to the address. Text outside ASCII is encoded byte by byte as UTF-8, so é becomes
// %C3%A9.
TEST(DictionaryLookupTest, WordIsOneEncodedPathSegment) {
  EXPECT_EQ(dictionary_request_url("https://dict.example", "heart"), "https://dict.example/api/v2/entries/en/heart");
  EXPECT_EQ(dictionary_request_url("https://dict.example/", "a b/../x?y#z"),
            "https://dict.example/api/v2/entries/en/a%20b%2F..%2Fx%3Fy%23z");
  EXPECT_EQ(dictionary_request_url("https://dict.example", "caf\xC3\xA9"),
            "https://dict.example/api/v2/entries/en/caf%C3%A9");
}

TEST(DictionaryLookupTest, OnlyHttpsBaseAddresses) {
  EXPECT_FALSE(dictionary_request_url("http://dict.example", "heart"));
  EXPECT_FALSE(dictionary_request_url("https://", "heart"));
  EXPECT_FALSE(dictionary_request_url("file:///etc", "heart"));
  EXPECT_FALSE(dictionary_request_url("https://dict.example", ""));
  EXPECT_EQ(dictionary_request_url("HTTPS://dict.example", "a"), "https://dict.example/api/v2/entries/en/a");
}

// An html of nullopt means that the answer yields no definition, which differs from an empty text.
struct AnswerCase {
  const char* name;
  const char* answer;
  std::optional<std::string> html;
};

class DictionaryAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(DictionaryAnswerTest, BuildsTheDefinition) {
  EXPECT_EQ(dictionary_definition_html(GetParam().answer), GetParam().html);
}

// Only the first entry of the array is used, and only the first definition of each meaning, so
// "second entry" and "unused" must not appear. Meanings are joined by two line breaks, and the
// phonetic line brings its own two even when nothing follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DictionaryAnswerTest,
    testing::Values(
        AnswerCase{"PhoneticOnly", R"([{"phonetic":"/hɑːt/"}])", "<i>/hɑːt/</i><br/><br/>"},
        AnswerCase{
            "Full",
            R"([{"phonetic":"P","meanings":[{"partOfSpeech":"noun","definitions":[{"definition":"def","example":"ex"},{"definition":"unused"}]},)"
            R"({"partOfSpeech":"verb","definitions":[{"definition":"to do"}]}]},{"phonetic":"second entry"}])",
            R"(<i>P</i><br/><br/><b>noun</b>: def<br/><i>"ex"</i><br/><br/><b>verb</b>: to do)"},
        AnswerCase{
            "UnusableMeaningsDropped",
            R"([{"meanings":[{"partOfSpeech":"noun"},{"partOfSpeech":"adj","definitions":[{"definition":"d"}]}]}])",
            "<b>adj</b>: d"},
        AnswerCase{"TextsEscaped",
                   R"([{"meanings":[{"partOfSpeech":"n","definitions":[{"definition":"<b>&\"","example":"<i>"}]}]}])",
                   R"(<b>n</b>: &lt;b&gt;&amp;&quot;<br/><i>"&lt;i&gt;"</i>)"},
        AnswerCase{"NothingUsable", R"([{"meanings":[{"partOfSpeech":"noun"}]}])", std::nullopt},
        AnswerCase{"ErrorObject", R"({"title":"No Definitions Found"})", std::nullopt},
        AnswerCase{"EmptyArray", "[]", std::nullopt}, AnswerCase{"NotJson", "<html>502</html>", std::nullopt}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

// The answer is well-formed and has the shape of the accepted PhoneticOnly case, so its size alone
// gets it refused: the JSON around the filler puts it 17 bytes over the limit.
TEST(DictionaryLookupTest, OversizedAnswerIsRefusedUnread) {
  std::string huge = R"([{"phonetic":")" + std::string(kMaxDictionaryAnswerBytes, 'a') + R"("}])";
  EXPECT_FALSE(dictionary_definition_html(huge));
}

}  // namespace
}  // namespace travik::card_editor
