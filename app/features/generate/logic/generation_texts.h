// The lines the generation screen shows for its jobs and its staging area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace travik::generate {

inline constexpr char kAnalyzingStatus[] = "Analyzing document...";
inline constexpr char kGeneratingStatus[] = "Generating cards...";
inline constexpr char kFinalizingStatus[] = "Finalizing...";
inline constexpr char kBatchFinalizingStatus[] = "Finalizing\u2026";
inline constexpr char kCancellingStatus[] = "Cancelling\u2026";
inline constexpr char kGenerationFailedText[] =
    "Card generation failed. Check your AI provider connection and try again.";
inline constexpr char kBatchFailedText[] = "Batch generation failed. Check your AI provider connection and try again.";
// A job, single or batch, whose model answer was no card list or too long.
inline constexpr char kUnreadableAnswerText[] =
    "The model's answer could not be read as cards. Try again, or choose another model.";
inline constexpr char kOverlongAnswerText[] =
    "The model's answer was too long to read. Try again with a shorter source, or choose another model.";

// "Reading your source", "Drafting cards", "Adding to the review list".
std::vector<std::string> document_job_steps();
// "Reading <n> source<s> and drafting cards", "Adding to the review list".
std::vector<std::string> batch_job_steps(std::size_t sources);
// "Processing <n> source<s>…".
std::string batch_status(std::size_t sources);
// "Drafted <t> card<s> from <n> source<s>."
std::string batch_summary(std::uint32_t total, std::size_t sources);
// "Kept the first <kept> of <drafted> drafted cards.", or "" when nothing
// was left out.
std::string kept_cards_note(std::uint32_t kept, std::uint32_t drafted);
// What an answer lost: kept_cards_note's sentence for the readable cards,
// then "<n> card(s) could not be read and were left out." and "Some card
// text was too long and was cut short.", each only when it happened.
std::string draft_note(std::uint32_t kept, std::uint32_t drafted, std::uint32_t unreadable, bool fields_cut);
// "Added <count> cards to <deck>" (always "cards"); "deck" when the name is
// unknown.
std::string approved_message(std::int32_t count, const std::string& deck_name);
// "<selected> of <count> cards selected" and "Add <selected> Cards": no
// singular form.
std::string staged_selection_text(std::size_t selected, std::size_t count);
std::string approve_button_text(std::size_t selected);
// "This will remove all <count> generated cards. This cannot be undone."
std::string discard_message(std::size_t count);

}  // namespace travik::generate
