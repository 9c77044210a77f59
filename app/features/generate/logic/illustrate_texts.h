// The lines of the pass that gives drafted cards a picture from the web.
#pragma once

#include <string>

namespace travik::generate {

inline constexpr char kEveryCardIllustrated[] = "Every selected card already has an image.";
inline constexpr char kCardNotStaged[] = "That card is no longer staged.";

// "Added 2 images, 1 card has no free image, 1 couldn't be downloaded." or,
// stopped, "... (stopped early).".
std::string illustrate_summary(int attached, int no_free, int failed, bool stopped);
// A pass that ran through its cards and added nothing: "No images added: 13
// couldn't be downloaded." (with the cards that have no free image first),
// then, when some failed, a space and `reason` (why the last one failed).
std::string illustrate_failure(int no_free, int failed, const std::string& reason);
// "Find a free Wikimedia Commons image for <n> selected card(s)", or
// "Every selected card already has an image" for none.
std::string illustrate_description(int lacking);
// "<done + 1, at most total> of <total>".
std::string illustrate_position(int done, int total);
// "Finding an image for “<words>”", or "Looking up images…" before the
// first card's words are known.
std::string illustrate_current(const std::string& words);
// "<attached> added · <skipped> skipped", empty until a card is counted.
std::string illustrate_counts(int attached, int skipped);

}  // namespace travik::generate
