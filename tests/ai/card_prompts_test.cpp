/*
 * Checks the wording sent to the planning and card-writing models and the reading of what they
 * send back. The prompt tests look for exact passages around the places where a deck name or a
 * count hint is inserted. The parser tests feed in replies as models write them: plain JSON, JSON
 * in a fenced block, arrays instead of objects, broken or oversized text. A plan or an answer that
 * cannot be used comes back as a failure, while parse_card_response returns an empty list instead.
 */
#include "core/ai/card_prompts.h"

#include <gtest/gtest.h>

#include "core/ai/untrusted.h"

namespace travik::ai {
namespace {

TEST(CardPlanPrompt, DeckBlockInsertion) {
  const std::string empty = card_plan_prompt("");
  // A name of nothing but white space counts as no name, so no empty deck block is inserted.
  EXPECT_EQ(card_plan_prompt(" \t "), empty);
  EXPECT_NE(empty.find("Never invent a file name that does not occur in a marker.\n\nPLAN \u2014 what to produce:"),
            std::string::npos);

  const std::string named = card_plan_prompt("  Cell Biology  ");
  // The deck block goes between the marker rule and the PLAN section. The name is trimmed first
  // and then wrapped as untrusted data, so that text in a deck name is not presented as an
  // instruction.
  const std::string block = "\n\nBias unit selection toward the deck's subject, given as untrusted data:\n" +
                            wrap_untrusted("Deck name", "Cell Biology") + "\n\nPLAN \u2014 what to produce:";
  EXPECT_NE(named.find("in a marker." + block), std::string::npos);
  EXPECT_TRUE(named.starts_with("You are a curriculum planner"));
  EXPECT_NE(named.find("SECURITY \u2014 injection guard:"), std::string::npos);
  EXPECT_NE(named.find("{\"units\": [\n  {\"concept\": \"Definition of ATP\", \"card_type\": \"basic\", "
                       "\"needs_image\": false, \"theme_hint\": \"cell biology\", "),
            std::string::npos);
  EXPECT_NE(named.find("\"needs_image\": false, \"visuals\": [\"diagram1.png\"], \"theme_hint\": \"cell biology\""),
            std::string::npos);
  EXPECT_NE(named.find("on the diagram.\"}\n]}\nEvery element of \"units\""), std::string::npos);
}

TEST(CardGenerationPrompt, CountHintGoesAfterQualityOverQuantity) {
  const std::string hint = "Generate an appropriate number of cards based on the content.";
  const std::string prompt = card_generation_prompt(hint);
  EXPECT_NE(prompt.find("importance -- quality over quantity. " + hint + "\n\nEDGE CASES:"), std::string::npos);
  // An empty hint leaves the space before it in place, hence the blank ahead of the line break.
  EXPECT_NE(card_generation_prompt("").find("quality over quantity. \n\nEDGE CASES:"), std::string::npos);
  EXPECT_TRUE(prompt.ends_with("card_type is exactly one of \"basic\", \"cloze\", or \"mcq\"."));
  EXPECT_NE(prompt.find(R"({"front": "<img src=\"slide_diagram.png\"><br>What process does this diagram illustrate?")"),
            std::string::npos);
  EXPECT_NE(prompt.find(R"(Which molecule serves as the primary energy carrier in cells?\n(A) DNA\n(B) ATP)"),
            std::string::npos);
}

// Units with a blank concept are dropped, and a plan left with none is refused. A repeated key or
// a wrongly typed field refuses the whole reply. A unit may also be an array of its seven fields
// in order; an eighth element is refused. Where an empty plan is followed by a fenced one, the
// text as a whole is not JSON, so the fenced block is read and gives one unit.
TEST(ParseCardPlan, AcceptedAndRejectedReplies) {
  const char* error = kNoUsablePlan;
  struct Case {
    const char* reply;
    std::size_t units;  // 0: the error text
  } cases[] = {
      {R"({"units":[{"concept":"ATP","card_type":"basic","gen_guidance":"g"}]})", 1},
      {R"({"units":[{"concept":"ATP"},{"concept":"   "}]})", 1},
      {R"({"units":[{"concept":"  "}]})", 0},
      {R"({"units":[]})", 0},
      {R"({"plan":[]})", 0},
      {R"({"units":[{"concept":"A","concept":"B"}]})", 0},
      {R"({"units":[{"concept":"A","needs_image":"yes"}]})", 0},
      {"Sure!\n```json\n{\"units\":[{\"concept\":\"A\"}]}\n```", 1},
      {"{\"units\":[]}\n```json\n{\"units\":[{\"concept\":\"A\"}]}\n```", 1},
      {R"({"units":[["A","cloze",true,null,"bio","g",["v.png"]]]})", 1},
      {R"({"units":[["A","cloze",true,null,"bio","g",[],"extra"]]})", 0},
      {"not json", 0},
  };
  for (const Case& c : cases) {
    auto plan = parse_card_plan(c.reply);
    if (c.units == 0) {
      // Equal just when the plan holds an error with this same text; a plan that was read does not
      // compare equal.
      EXPECT_EQ(plan, std::unexpected(std::string(error))) << c.reply;
    } else {
      ASSERT_TRUE(plan.has_value()) << c.reply;
      EXPECT_EQ(plan->size(), c.units) << c.reply;
    }
  }
}

TEST(ParseCardPlan, FieldsAndDefaults) {
  auto plan = parse_card_plan(
      R"({"units":[{"concept":" ATP ","card_type":"occlusion","needs_image":true,"image_placement":"front",)"
      R"("theme_hint":null,"gen_guidance":"g","visuals":["a.png"],"unknown":{"x":[1,2]}},{"concept":"B"}]})");
  ASSERT_TRUE(plan.has_value());
  // The concept keeps its outer spaces at this stage, and the unknown key is skipped although its
  // value is nested.
  EXPECT_EQ((*plan)[0], (RawCardUnit{" ATP ", "occlusion", true, "front", std::nullopt, "g", {"a.png"}}));
  // Missing fields get defaults: empty text, no image, no placement or theme. A null theme reads
  // the same as a missing one.
  EXPECT_EQ((*plan)[1], (RawCardUnit{"B", "", false, std::nullopt, std::nullopt, "", {}}));
}

TEST(ParseCardResponse, Cases) {
  // An unknown card type is passed through unchanged, so the caller has to deal with it.
  EXPECT_EQ(parse_card_response(R"({"cards":[{"front":"Q","back":"A","card_type":"weird"}]})"),
            (std::vector<GeneratedCard>{{"Q", "A", "weird"}}));
  // Read whole and empty: the fenced block inside is not looked at.
  EXPECT_TRUE(
      parse_card_response(
          R"({"cards":[],"note":"```json\n{\"cards\":[{\"front\":\"Q\",\"back\":\"\",\"card_type\":\"cloze\"}]}\n```"})")
          .empty());
  // The second card lacks a back and is left out without spoiling the first.
  EXPECT_EQ(parse_card_response(
                R"({"cards":[{"front":"Q","back":"A","card_type":"basic"},{"front":"Q2","card_type":"basic"}]})"),
            (std::vector<GeneratedCard>{{"Q", "A", "basic"}}));
  EXPECT_TRUE(parse_card_response(R"({"deck":"x"})").empty());
  // A card may be given as an array, in the order front, back, type.
  EXPECT_EQ(parse_card_response("Here you go:\n```json\n{\"cards\":[[\"Q\",\"A\",\"mcq\"]]}\n```").size(), 1u);
  EXPECT_TRUE(parse_card_response("prose {\"cards\":[]} prose").empty());
}

// Writes an answer with the given number of equal cards. The front is pasted in without escaping,
// so it must not hold quotes, backslashes or control characters.
std::string card_list(std::size_t count, const std::string& front) {
  std::string list = R"({"cards":[)";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += ',';
    list += R"({"front":")" + front + R"(","back":"A","card_type":"basic"})";
  }
  return list + "]}";
}

// An answer is not read past its byte bound, keeps its first cards only and
// cuts each of their fields; an empty list is read, prose is not.
TEST(ParseCardAnswer, BoundsWhatOneAnswerBrings) {
  const auto many = parse_card_answer(card_list(10'000, "Q"));
  ASSERT_TRUE(many.has_value());
  // drafted counts what the model wrote, not what was kept, so a caller can tell how much was left
  // out.
  EXPECT_EQ(many->drafted, 10'000u);
  EXPECT_EQ(many->cards.size(), kCardsKeptPerAnswer);
  EXPECT_TRUE(many->cut);
  // Exactly at both limits, the number of cards and the bytes in a field, nothing is cut: the
  // bounds are inclusive.
  const auto whole = parse_card_answer(card_list(kCardsKeptPerAnswer, std::string(kCardFieldByteLimit, 'q')));
  ASSERT_TRUE(whole.has_value());
  EXPECT_FALSE(whole->cut);

  // A card past the kept ones is not looked at.
  std::string spoiled = card_list(kCardsKeptPerAnswer, "Q");
  // Two bytes before the end is just ahead of the closing "]}", so the bad card becomes the last
  // one in the list.
  spoiled.insert(spoiled.size() - 2, R"(,{"front":7})");
  const auto kept = parse_card_answer(spoiled);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->drafted, kCardsKeptPerAnswer + 1);
  EXPECT_EQ(kept->cards.size(), kCardsKeptPerAnswer);

  // "é" straddles the bound: the cut does not split it.
  const std::string wide = std::string(kCardFieldByteLimit - 1, 'x') + "\u00e9" + std::string(1'000'000, 'y');
  const auto cut = parse_card_answer(card_list(3, wide));
  ASSERT_TRUE(cut.has_value());
  ASSERT_EQ(cut->cards.size(), 3u);
  // The two bytes of the character fall on either side of the limit, so it is dropped whole. The
  // ellipsis is added after the cut and takes three bytes, which leaves the field two bytes over
  // the limit.
  EXPECT_EQ(cut->cards[0].front, std::string(kCardFieldByteLimit - 1, 'x') + "\u2026");
  EXPECT_EQ(cut->cards[0].back, "A");
  EXPECT_TRUE(cut->cut);

  // The front alone fills the byte bound, so the JSON around it pushes the answer past.
  EXPECT_FALSE(parse_card_answer(card_list(1, std::string(kCardAnswerByteLimit, 'q'))).has_value());
  const auto empty = parse_card_answer(R"({"cards":[]})");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->drafted, 0u);
  EXPECT_FALSE(parse_card_answer(R"({"cards":[{"front":"Q","back":"A","card_type":"basic"},)").has_value());
  EXPECT_FALSE(parse_card_answer("Sorry, no cards.").has_value());
}

// Cards that cannot be read are left out and counted; the readable ones
// stay. An answer none of whose cards can be read is unreadable.
TEST(ParseCardAnswer, UnreadableCardsAreLeftOutAndCounted) {
  // Five entries: two can be read, and three cannot, for a number as front, a missing front and a
  // bare string.
  const auto partly = parse_card_answer(
      R"({"cards":[{"front":"Q1","back":"A1","card_type":"basic"},{"front":7,"back":"A","card_type":"basic"},)"
      R"({"front":"Q2","back":"A2","card_type":"cloze"},{"back":"only a back"},"not a card"]})");
  ASSERT_TRUE(partly.has_value());
  EXPECT_EQ(partly->cards, (std::vector<GeneratedCard>{{"Q1", "A1", "basic"}, {"Q2", "A2", "cloze"}}));
  EXPECT_EQ(partly->unreadable, 3u);
  EXPECT_EQ(partly->drafted, 5u);
  // Leaving out unreadable cards also sets cut, even far below the card limit; field_cut speaks
  // just of shortened fields.
  EXPECT_TRUE(partly->cut);
  EXPECT_FALSE(partly->field_cut);

  EXPECT_FALSE(parse_card_answer(R"({"cards":[{"front":7},{"back":"B"}]})").has_value());

  // One byte over the limit is enough to shorten a field, but the card still counts as readable.
  const auto long_field = parse_card_answer(card_list(2, std::string(kCardFieldByteLimit + 1, 'q')));
  ASSERT_TRUE(long_field.has_value());
  EXPECT_TRUE(long_field->field_cut);
  EXPECT_EQ(long_field->unreadable, 0u);
}

}  // namespace
}  // namespace travik::ai
