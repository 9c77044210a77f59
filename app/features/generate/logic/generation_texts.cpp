/*
 * Builds the English lines shown while cards are drafted, staged and added. The functions are
 * pure: they make new text from their arguments and share no state, so they can be called in any
 * order. Counted nouns in the job and summary lines go through one singular/plural helper, while
 * the staging lines use the fixed word "cards".
 */
#include "generation_texts.h"

#include <algorithm>

namespace travik::generate {
namespace {

std::string plural(std::uint64_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

std::vector<std::string> document_job_steps() {
  return {"Reading your source", "Drafting cards", "Adding to the review list"};
}

std::vector<std::string> batch_job_steps(std::size_t sources) {
  return {"Reading " + plural(sources, "source") + " and drafting cards", "Adding to the review list"};
}

std::string batch_status(std::size_t sources) { return "Processing " + plural(sources, "source") + "\u2026"; }

std::string batch_summary(std::uint32_t total, std::size_t sources) {
  return "Drafted " + plural(total, "card") + " from " + plural(sources, "source") + ".";
}

std::string kept_cards_note(std::uint32_t kept, std::uint32_t drafted) {
  // Equal counts mean nothing was left out; the empty result tells draft_note to skip this
  // sentence.
  if (drafted <= kept) return {};
  return "Kept the first " + std::to_string(kept) + " of " + std::to_string(drafted) + " drafted cards.";
}

std::string draft_note(std::uint32_t kept, std::uint32_t drafted, std::uint32_t unreadable, bool fields_cut) {
  std::vector<std::string> sentences;
  // The cards left unread are named apart from those past the bound.
  const std::uint32_t readable = drafted - std::min(drafted, unreadable);
  // With kept 10, drafted 14 and unreadable 1, readable is 13 and the sentence says "the first 10
  // of 13". The min above keeps the unsigned subtraction from wrapping when unreadable is larger
  // than drafted.
  if (auto kept_note = kept_cards_note(kept, readable); !kept_note.empty()) sentences.push_back(std::move(kept_note));
  if (unreadable > 0) {
    sentences.push_back(plural(unreadable, "card") + " could not be read and " + (unreadable == 1 ? "was" : "were") +
                        " left out.");
  }
  if (fields_cut) sentences.emplace_back("Some card text was too long and was cut short.");
  std::string note;
  // The space is added only once the note holds text, so the first sentence never starts with a
  // blank.
  for (const auto& sentence : sentences) note += (note.empty() ? "" : " ") + sentence;
  return note;
}

std::string approved_message(std::int32_t count, const std::string& deck_name) {
  return "Added " + std::to_string(count) + " cards to " + (deck_name.empty() ? std::string("deck") : deck_name);
}

std::string staged_selection_text(std::size_t selected, std::size_t count) {
  return std::to_string(selected) + " of " + std::to_string(count) + " cards selected";
}

std::string approve_button_text(std::size_t selected) { return "Add " + std::to_string(selected) + " Cards"; }

std::string discard_message(std::size_t count) {
  return "This will remove all " + std::to_string(count) + " generated cards. This cannot be undone.";
}

}  // namespace travik::generate
