/*
 * Checks the fixed remediation prompt and the parser that turns a model's reply into a diagnosis
 * with proposed cards. The prompt is compared by size and by selected lines, so an edit to its
 * text must be matched here. The parser tests go from a reply with missing fields, through replies
 * that are refused outright, to one wrapped in prose and a code fence, which must give the same
 * cards as the bare JSON.
 */
#include "core/ai/remediation.h"

#include <gtest/gtest.h>

namespace travik::ai {
namespace {

TEST(RemediationPrompt, IsTheFixedText) {
  EXPECT_EQ(REMEDIATION_SYSTEM_PROMPT.size(), 2124u);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = REMEDIATION_SYSTEM_PROMPT.find('\n', start);
    // When no newline is left, npos as the length takes the rest of the text. The last line is
    // therefore pushed before the loop ends, and a trailing newline would add an empty 36th entry.
    lines.push_back(REMEDIATION_SYSTEM_PROMPT.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Must stop the test on a mismatch, since the checks below index up to entry 34.
  ASSERT_EQ(lines.size(), 35u);
  EXPECT_EQ(lines[12], "- atomicity   -> split into 2-3 atomic cards (each kind=\"new\").");
  EXPECT_EQ(lines[18], "- \"new\"        : a brand-new card to add. It starts fresh \u2014 no prior schedule.");
  EXPECT_EQ(lines[24], "{\"diagnosis\": \"atomicity|interference|ambiguity|encoding\",");
  EXPECT_EQ(lines[27], "   {\"front\": \"...\", \"back\": \"...\", \"card_type\": \"basic\", \"kind\": \"new\"}");
  EXPECT_EQ(lines[34], "- Output ONLY the JSON object.");
}

TEST(RemediationDiagnosis, FromStr) {
  EXPECT_EQ(RemediationDiagnosis::from_str(" Atomicity "), RemediationDiagnosis::Atomicity);
  EXPECT_EQ(RemediationDiagnosis::from_str("INTERFERENCE"), RemediationDiagnosis::Interference);
  // Only the whole word counts: a shortened name or an added full stop gives no diagnosis.
  for (const char* bad : {"atomic", "encoding.", ""}) EXPECT_FALSE(RemediationDiagnosis::from_str(bad)) << bad;
}

TEST(ParseRemediation, DefaultsAndFiltering) {
  // The blank front drops its card but not the reply. The others show the defaults: an empty back,
  // type "basic" and kind New.
  auto proposal = parse_remediation_response(
      R"({"diagnosis":"encoding","cards":[{"front":"   ","back":"x"},{"front":"Mnemonic?","kind":"rewrite_of"},{"front":"F"}]})");
  ASSERT_TRUE(proposal.has_value());
  EXPECT_EQ(proposal->diagnosis, RemediationDiagnosis::Encoding);
  EXPECT_EQ(proposal->rationale, "");
  EXPECT_EQ(proposal->cards, (std::vector<ProposedCard>{{"Mnemonic?", "", "basic", ProposedCardKind::RewriteOf},
                                                        {"F", "", "basic", ProposedCardKind::New}}));
}

TEST(ParseRemediation, RejectedReplies) {
  // A missing diagnosis refuses the reply, unlike a missing rationale, which reads as empty. An
  // unknown kind is not taken as New, and a reply whose only card has a blank front has nothing
  // left after filtering.
  const char* rejected[] = {
      R"({"diagnosis":"atomic","cards":[{"front":"F"}]})",
      R"({"cards":[{"front":"F"}]})",
      "{\"diagnosis\":\"ambiguity\",\"cards\":[]}\n```json\n{\"diagnosis\":\"ambiguity\",\"cards\":[]}\n```",
      R"({"diagnosis":"ambiguity","cards":[{"front":"F","kind":"rewrite"}]})",
      R"({"diagnosis":"ambiguity","cards":[{"back":"B"}]})",
      R"({"diagnosis":"ambiguity","cards":[{"front":" "}]})",
      "not json",
  };
  for (const char* reply : rejected) EXPECT_FALSE(parse_remediation_response(reply).has_value()) << reply;
}

TEST(ParseRemediation, FencedReplyEqualsBareOne) {
  const std::string bare =
      R"({"diagnosis":"atomicity","rationale":"Two facts.","cards":[{"front":"A1","back":"B1","card_type":"cloze"},)"
      R"({"front":"A2","back":"B2"},{"front":"A3","back":"B3"},{"front":"A4","back":"B4"},{"front":"A5","back":"B5"}]})";
  auto direct = parse_remediation_response(bare);
  auto fenced = parse_remediation_response("I think:\n```json\n" + bare + "\n```\nHope this helps.");
  ASSERT_TRUE(direct && fenced);
  // The prompt asks for 2-3 atomic cards, but the parser does not enforce it: all five come
  // through.
  EXPECT_EQ(direct->cards.size(), 5u);
  EXPECT_EQ(direct->cards, fenced->cards);
  EXPECT_EQ(fenced->rationale, "Two facts.");
  EXPECT_EQ(direct->cards[0].card_type, "cloze");
}

}  // namespace
}  // namespace travik::ai
