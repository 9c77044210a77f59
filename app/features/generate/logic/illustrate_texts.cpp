/*
 * Words the image pass from plain counts: the offer before it, the position and tally while it
 * runs, and the closing line. Nothing is stored between calls, so each call needs the current
 * counts.
 */
#include "illustrate_texts.h"

#include <algorithm>

namespace travik::generate {

std::string illustrate_summary(int attached, int no_free, int failed, bool stopped) {
  std::string text = "Added " + std::to_string(attached) + " image" + (attached == 1 ? "" : "s");
  if (no_free > 0) {
    text += ", " + std::to_string(no_free) + (no_free == 1 ? " card has" : " cards have") + " no free image";
  }
  if (failed > 0) text += ", " + std::to_string(failed) + " couldn't be downloaded";
  return text + (stopped ? " (stopped early)." : ".");
}

std::string illustrate_failure(int no_free, int failed, const std::string& reason) {
  std::string text = "No images added: ";
  if (no_free > 0) {
    text += std::to_string(no_free) + (no_free == 1 ? " card has" : " cards have") + " no free image";
    // The comma belongs only between two clauses; with no_free at 0 the failed count follows the
    // colon directly.
    if (failed > 0) text += ", ";
  }
  if (failed > 0) text += std::to_string(failed) + " couldn't be downloaded";
  text += ".";
  // The reason explains a failed download, so it is left out when the cards merely had no free
  // image.
  if (failed > 0 && !reason.empty()) text += " " + reason;
  return text;
}

std::string illustrate_description(int lacking) {
  if (lacking <= 0) return "Every selected card already has an image";
  return "Find a free Wikimedia Commons image for " + std::to_string(lacking) + " selected card" +
         (lacking == 1 ? "" : "s");
}

std::string illustrate_position(int done, int total) {
  // done counts finished cards, so 2 of 5 done reads "3 of 5"; the min holds the end at "5 of 5".
  return std::to_string(std::min(done + 1, total)) + " of " + std::to_string(total);
}

std::string illustrate_current(const std::string& words) {
  if (words.empty()) return "Looking up images\u2026";
  return "Finding an image for \u201c" + words + "\u201d";
}

std::string illustrate_counts(int attached, int skipped) {
  if (attached + skipped < 1) return {};
  return std::to_string(attached) + " added \u00B7 " + std::to_string(skipped) + " skipped";
}

}  // namespace travik::generate
