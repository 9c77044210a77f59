/*
 * Counts and cuts UTF-8 text by grapheme clusters, using ICU's character break iterator. Both
 * public functions make the same walk from the start of the text; one takes the number of
 * clusters, the other the byte where the last of them ends.
 */
#include "text_measure.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <memory>

namespace travik::features::deck_detail {
namespace {

// Byte offset of the end of the first `limit` clusters, and how many there
// were (fewer than `limit` when the text ends first).
struct ClusterWalk {
  std::size_t clusters = 0;
  std::size_t end_byte = 0;
};

ClusterWalk walk_clusters(std::string_view text, std::size_t limit) {
  if (text.empty() || limit == 0) return {};
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, decltype(&utext_close)> utext(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
  std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status),
                                                                &ubrk_close);
  // ICU calls return early once status holds an error, so one check covers both opens.
  if (U_SUCCESS(status)) ubrk_setUText(breaks.get(), utext.get(), &status);
  // If ICU fails, bytes stand in for clusters: limit 10 on a 4-byte text gives 4 and 4.
  if (U_FAILURE(status)) return {limit < text.size() ? limit : text.size(), limit < text.size() ? limit : text.size()};
  ClusterWalk walk;
  // Offsets are in bytes of the UTF-8 text: "e", a two-byte combining accent and "a" give 3, then
  // 4.
  for (int32_t next = ubrk_next(breaks.get()); next != UBRK_DONE && walk.clusters < limit;
       next = ubrk_next(breaks.get())) {
    ++walk.clusters;
    walk.end_byte = static_cast<std::size_t>(next);
  }
  return walk;
}

}  // namespace

// Text never has more clusters than bytes, so this limit cannot end the walk early.
std::size_t grapheme_count(std::string_view text) { return walk_clusters(text, text.size()).clusters; }

std::string first_graphemes(std::string_view text, std::size_t count) {
  return std::string(text.substr(0, walk_clusters(text, count).end_byte));
}

}  // namespace travik::features::deck_detail
