/*
 * Builds the user message of a remediation request in two steps: the review history becomes a text
 * block, which the caller then passes with the card and its siblings to be wrapped.
 */
#include "core/ai/remediation_prompts.h"

#include "core/ai/untrusted.h"

namespace travik::ai {
namespace {

constexpr std::size_t kRecentGrades = 12;

}  // namespace

std::string build_review_history_block(const std::vector<Review>& reviews, std::int32_t lapses) {
  std::string block =
      "Lapse count: " + std::to_string(lapses) + "\nTotal reviews: " + std::to_string(reviews.size()) + "\n";
  if (reviews.empty()) return block;
  block += "Recent grades (oldest\u2192newest): ";
  // With 15 reviews this gives 3, so indexes 3 to 14 are listed. The comparison keeps the unsigned
  // subtraction from wrapping when there are fewer than 12.
  const std::size_t first = reviews.size() > kRecentGrades ? reviews.size() - kRecentGrades : 0;
  for (std::size_t i = first; i < reviews.size(); ++i) {
    if (i > first) block += ", ";
    // A review without an interval is shown as "(0d)".
    block += reviews[i].rating + "(" + std::to_string(reviews[i].interval_after.value_or(0)) + "d)";
  }
  return block + "\n";
}

std::string build_remediation_user_content(std::string_view front, std::string_view back, std::string_view history,
                                           std::string_view siblings) {
  std::string content = "FAILING CARD\nFront: " + std::string(front) + "\nBack: " + std::string(back) +
                        "\n\nREVIEW HISTORY\n" + std::string(history);
  // The history block ends in a line feed, so this leading one leaves a blank line before the
  // heading.
  if (!siblings.empty()) content += "\nSIBLING CARDS (same note or deck)\n" + std::string(siblings);
  return "Diagnose why this card keeps being forgotten and propose a fix:\n\n" +
         wrap_untrusted("Failing flashcard + history", content);
}

}  // namespace travik::ai
