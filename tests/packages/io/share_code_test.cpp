/*
 * Checks share codes: a payload is written as JSON, compressed with zlib and turned into base64
 * text, and decoding takes the same steps backwards. Each decoding step has its own error text, so
 * the start of the message tells which step refused the input. zlib_of and code_of_json repeat the
 * packing for any text, which lets the tests hand the decoder JSON that the encoder would not
 * write. Size limits apply both to the code and to the JSON it unpacks to.
 */
#include "core/packages/share_code.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/store/types/base64.h"
#include "core/packages/json_text.h"

namespace travik::packages {
namespace {

// The values strain the writer: quotes, a backslash, control characters, multi-byte text and
// floats that need an exponent. The interval of -3 also shows that the code format itself does not
// apply the schedule ranges.
ShareCard sample_card(std::string front) {
  ShareCard card;
  card.card_type = "basic";
  card.front_content = std::move(front);
  card.back_content = "back \"quoted\" \\ \n\t\x01 😀";
  card.ease_factor = 2.35;
  card.interval = -3;
  card.card_state = "review";
  card.due_date = "2024-05-01";
  card.stability = 1e-7;
  card.difficulty = 1e16;
  return card;
}

std::string zlib_of(const std::string& json) {
  // compressBound gives the worst-case size. compress2 reads the capacity from length and leaves
  // the number of bytes written there, so the string is cut to it afterwards.
  std::string out(compressBound(json.size()), '\0');
  uLongf length = out.size();
  compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(json.data()), json.size(), 6);
  out.resize(length);
  return out;
}

// A code made from any JSON text, for decoder tests.
std::string code_of_json(const std::string& json) { return base64_encode(zlib_of(json)); }

// Decoder tests edit this text by searching for pieces such as 2.5 or "interval":1. If a piece is
// gone, find returns npos and replace throws, so keep those spellings when changing it.
const std::string kCardJson =
    R"({"card_type":"basic","front_content":"f","back_content":"b","ease_factor":2.5,"interval":1,)"
    R"("card_state":"new","due_date":"","stability":0.0,"difficulty":0.0})";

TEST(ShareCode, RoundTripsAnyTextAndFiniteFloats) {
  SharePayload payload{"Deck \"x\"", "", {sample_card("{{c1::Paris}} <b>é</b>"), sample_card("")}};
  payload.cards[0].tags = {"verb", "with space", "ü"};
  auto code = encode_share_code(payload);
  ASSERT_TRUE(code.has_value()) << code.error().display();
  // A zlib stream whose header bytes are 78 9c begins with eJ in base64.
  EXPECT_TRUE(code->starts_with("eJ"));
  auto decoded = decode_share_code(*code);
  ASSERT_TRUE(decoded.has_value()) << decoded.error().display();
  EXPECT_EQ(*decoded, payload);
}

TEST(ShareCode, JsonTextIsCompactInFieldOrder) {
  SharePayload payload{"D", "", {}};
  EXPECT_EQ(share_payload_json(payload), R"({"deck_name":"D","deck_description":"","cards":[]})");
  ShareCard card = sample_card("f");
  card.back_content = "b\x1f/";
  payload.cards = {card};
  EXPECT_EQ(share_payload_json(payload),
            R"({"deck_name":"D","deck_description":"","cards":[{"card_type":"basic","front_content":"f",)"
            R"("back_content":"b\u001f/","ease_factor":2.35,"interval":-3,"card_state":"review",)"
            R"("due_date":"2024-05-01","stability":1e-7,"difficulty":1e+16}]})");
  // Tags follow the nine fields, and only when there are any.
  payload.cards[0].tags = {"verb", "a\"b"};
  EXPECT_TRUE(share_payload_json(payload).ends_with(R"("difficulty":1e+16,"tags":["verb","a\"b"]}]})"))
      << share_payload_json(payload);
}

TEST(JsonFloat, ShortestFormsWithTheirNotation) {
  EXPECT_EQ(format_json_float(2.5), "2.5");
  EXPECT_EQ(format_json_float(3.0), "3.0");
  EXPECT_EQ(format_json_float(0.0), "0.0");
  EXPECT_EQ(format_json_float(1e16), "1e+16");
  EXPECT_EQ(format_json_float(1e15), "1000000000000000.0");
  EXPECT_EQ(format_json_float(1.5e-7), "1.5e-7");
  EXPECT_EQ(format_json_float(0.0001), "0.0001");
  EXPECT_EQ(format_json_float(-0.1), "-0.1");
  EXPECT_EQ(format_json_float(std::nan("")), "null");
}

TEST(ShareCode, EncoderRefusesWhatTheDecoderWouldRefuse) {
  SharePayload payload{"D", "", {sample_card("f")}};
  // JSON has no notation for infinity, and a null in its place would be refused on decoding, so
  // encoding has to fail.
  payload.cards[0].stability = std::numeric_limits<double>::infinity();
  auto code = encode_share_code(payload);
  ASSERT_FALSE(code.has_value());
  EXPECT_EQ(code.error().kind(), TravikError::Kind::Serialization);
  EXPECT_TRUE(code.error().message().starts_with("Failed to serialize share payload: "));

  // Random text does not compress: the code outgrows the decoder's limit.
  std::mt19937 random(1);
  std::string noise;
  // A letter out of 26 carries about 4.7 bits, so 120000 of them need some 70500 bytes even when
  // compressed, and about 94000 characters in base64, well over 65536.
  for (int i = 0; i < 120000; ++i) noise += static_cast<char>('a' + random() % 26);
  SharePayload big{"D", "", {sample_card(noise)}};
  auto too_big = encode_share_code(big);
  ASSERT_FALSE(too_big.has_value());
  EXPECT_TRUE(too_big.error().message().starts_with("Share code is too large (")) << too_big.error().message();
  // The size check answers false for an oversized code instead of passing on the encoder's error.
  EXPECT_EQ(check_share_code_size(big).value(), false);
}

TEST(ShareCode, QrFlagFollowsTheQrCapacity) {
  // The fixed seed makes the noise the same on every run.
  std::mt19937 random(2);
  auto payload_with_noise = [&](std::size_t n) {
    std::string noise;
    for (std::size_t i = 0; i < n; ++i) noise += static_cast<char>('a' + random() % 26);
    return SharePayload{"D", "", {sample_card(noise)}};
  };
  EXPECT_TRUE(check_share_code_size(payload_with_noise(100)).value());
  auto large = payload_with_noise(3000);
  // Encoding still succeeds at this size, so the false answer below comes from the QR capacity and
  // not from the decoder's limit.
  EXPECT_GT(encode_share_code(large)->size(), kMaxQrShareCodeBytes);
  EXPECT_FALSE(check_share_code_size(large).value());
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// Only the start of the message is compared, which leaves the library's own details free to vary.
struct DecodeCase {
  const char* name;
  std::string code;
  TravikError::Kind kind;
  std::string message_start;
};

class DecodeShareCodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeShareCodeTest, RefusesWithItsText) {
  auto decoded = decode_share_code(GetParam().code);
  ASSERT_FALSE(decoded.has_value());
  EXPECT_EQ(decoded.error().kind(), GetParam().kind);
  EXPECT_TRUE(decoded.error().message().starts_with(GetParam().message_start)) << decoded.error().message();
}

std::string valid_code() { return code_of_json(R"({"deck_name":"D","deck_description":"","cards":[]})"); }

// Cases follow the decoding steps. 65537 characters are one too many and also no valid base64
// length, so the size must be checked first. Whitespace is not trimmed. "eJw" lacks its padding;
// in "eJx=" the x stands for 110001, whose two low bits must be zero before a single pad. The bomb
// is one byte over 4194304 but packs into a short code, so only the unpacked size can stop it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeShareCodeTest,
    ::testing::Values(
        DecodeCase{"Empty", "", TravikError::Kind::InvalidInput, "Share code is empty"},
        DecodeCase{"TooLarge", std::string(65537, 'A'), TravikError::Kind::InvalidInput,
                   "Share code is too large (65537 bytes; max 65536)"},
        DecodeCase{"TrailingNewline", valid_code() + "\n", TravikError::Kind::InvalidInput,
                   "Invalid base64 in share code: "},
        DecodeCase{"SurroundingSpaces", " " + valid_code(), TravikError::Kind::InvalidInput,
                   "Invalid base64 in share code: "},
        DecodeCase{"UrlSafeAlphabet", "eJ-_", TravikError::Kind::InvalidInput, "Invalid base64 in share code: "},
        DecodeCase{"PaddingRemoved", "eJw", TravikError::Kind::InvalidInput, "Invalid base64 in share code: "},
        DecodeCase{"NonCanonicalBits", "eJx=", TravikError::Kind::InvalidInput, "Invalid base64 in share code: "},
        DecodeCase{"NotZlib", base64_encode("plain text"), TravikError::Kind::InvalidInput,
                   "Failed to decompress share code: "},
        DecodeCase{"TruncatedZlib", base64_encode(code_of_json(std::string(2000, 'x')).substr(0, 8)),
                   TravikError::Kind::InvalidInput, "Failed to decompress share code: "},
        DecodeCase{"BytesAfterTheStream",
                   base64_encode(zlib_of(R"({"deck_name":"D","deck_description":"","cards":[]})") + "junk"),
                   TravikError::Kind::InvalidInput, "Failed to decompress share code: trailing data after the stream"},
        DecodeCase{"Bomb", code_of_json(std::string(4194305, ' ')), TravikError::Kind::InvalidInput,
                   "Share code decompresses to an unreasonable size"},
        DecodeCase{"MissingCards", code_of_json(R"({"deck_name":"D","deck_description":""})"),
                   TravikError::Kind::Serialization, "Failed to deserialize share payload: missing field `cards`"},
        DecodeCase{
            "DuplicateKey", code_of_json(R"({"deck_name":"D","deck_name":"E","deck_description":"","cards":[]})"),
            TravikError::Kind::Serialization, "Failed to deserialize share payload: duplicate field `deck_name`"},
        DecodeCase{
            "IntervalWithFraction",
            code_of_json(R"({"deck_name":"D","deck_description":"","cards":[)" +
                         std::string(kCardJson).replace(kCardJson.find("\"interval\":1"), 12, "\"interval\":1.0") +
                         "]}"),
            TravikError::Kind::Serialization, "Failed to deserialize share payload: "},
        DecodeCase{"NullFloat",
                   code_of_json(R"({"deck_name":"D","deck_description":"","cards":[)" +
                                std::string(kCardJson).replace(kCardJson.find("2.5"), 3, "null") + "]}"),
                   TravikError::Kind::Serialization, "Failed to deserialize share payload: "},
        DecodeCase{"TagsNotAList",
                   code_of_json(R"({"deck_name":"D","deck_description":"","cards":[)" +
                                std::string(kCardJson).replace(kCardJson.size() - 1, 1, R"(,"tags":"verb"})") + "]}"),
                   TravikError::Kind::Serialization,
                   "Failed to deserialize share payload: invalid type for field `tags`: expected a sequence"},
        DecodeCase{
            "TagNotText",
            code_of_json(R"({"deck_name":"D","deck_description":"","cards":[)" +
                         std::string(kCardJson).replace(kCardJson.size() - 1, 1, R"(,"tags":["a",1]})") + "]}"),
            TravikError::Kind::Serialization,
            "Failed to deserialize share payload: invalid type for field `tags`: expected a sequence of strings"},
        DecodeCase{"TrailingGarbage", code_of_json(R"({"deck_name":"D","deck_description":"","cards":[]} x)"),
                   TravikError::Kind::Serialization, "Failed to deserialize share payload: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeShareCode, AcceptsExactLimitsExtraKeysAndIntegerFloats) {
  // A whole number is accepted for a float field, whereas the interval written as 1.0 is refused
  // in the cases above.
  std::string json = R"({"deck_name":"D","extra":[1,{"a":2}],"deck_description":"x","cards":[)" +
                     std::string(kCardJson).replace(kCardJson.find("2.5"), 3, "2") + "]}";
  // Replacing zero characters inserts the key, so an unknown field is skipped inside a card as
  // well as at the top level.
  json.replace(json.find("\"stability\""), 0, "\"unknown\":null,");
  auto decoded = decode_share_code(code_of_json(json));
  ASSERT_TRUE(decoded.has_value()) << decoded.error().display();
  EXPECT_EQ(decoded->cards.at(0).ease_factor, 2.0);
  EXPECT_TRUE(decoded->cards.at(0).tags.empty());  // a code made before tags travelled
  EXPECT_EQ(decoded->deck_description, "x");

  std::string padded = R"({"deck_name":"D","deck_description":"","cards":[]})";
  // Fills up to exactly 4194304 bytes, the largest size accepted. Trailing spaces are valid JSON,
  // so nothing else can fail.
  padded += std::string(4194304 - padded.size(), ' ');
  EXPECT_TRUE(decode_share_code(code_of_json(padded)).has_value());
}

}  // namespace
}  // namespace travik::packages
