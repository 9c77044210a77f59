/*
 * Turns a card's raw sides into short plain texts for the list, the summary and the deletion
 * dialog. Text sides are cut to the input limit, have their Markdown markers and, where needed,
 * their clozes replaced, and end in plain_text, which strips tags before decoding entities.
 * Occlusion sides are parsed as JSON instead and give a label. Malformed documents lead to a fixed
 * fallback text.
 */
#include "card_preview.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "app/ui/text/card_text_markers.h"
#include "app/ui/text/text_entities.h"
#include "core/store/types/bounded_json.h"
#include "text_measure.h"

namespace travik::features::deck_detail {
namespace {

constexpr char kDeletionWarning[] = "This permanently deletes the card and its review history.";
constexpr char kPlainOcclusion[] = "Image occlusion card";
// The row shows the card's picture itself (deck_card_row's "picture").
constexpr ui::PictureText kPictures = ui::PictureText::Dropped;

// Unlike std::isspace, this does not depend on the locale and accepts negative char values, which
// UTF-8 bytes can be.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Trims ASCII white space and the no-break space (U+00A0) at both ends.
std::string_view trim(std::string_view text) {
  // Both kinds of space are tested in one loop, so a mixed run such as a space, U+00A0 and another
  // space goes completely.
  for (;;) {
    if (!text.empty() && is_space(text.front()))
      text.remove_prefix(1);
    else if (text.starts_with("\xC2\xA0"))
      text.remove_prefix(2);
    else
      break;
  }
  for (;;) {
    if (!text.empty() && is_space(text.back()))
      text.remove_suffix(1);
    else if (text.ends_with("\xC2\xA0"))
      text.remove_suffix(2);
    else
      break;
  }
  return text;
}

// A UTF-8 prefix of at most `limit` bytes that ends on a character boundary.
std::string_view bounded(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // text[end] is the first byte to be dropped. While it is a continuation byte the cut would split
  // a character, so it moves back to the lead byte: "abc€" with a limit of 4 gives "abc".
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// What a whole tag ("<...>") becomes.
std::string_view tag_replacement(std::string_view tag) {
  std::string name = lower_ascii(tag);
  // Without white space "<BR />" matches "<br/>". A "<div>" with attributes matches nothing here
  // and goes without a line feed.
  std::erase_if(name, is_space);
  if (name == "<br>" || name == "<br/>" || name == "<div>") return "\n";
  return "";
}

std::string remove_tags(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  // First byte not yet handled. It only moves forward, and whatever remains when the loop stops is
  // appended as text: "a<br>b<c" becomes "a\nb<c".
  std::size_t at = 0;
  while (at < html.size()) {
    const std::size_t open = html.find('<', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = html.find('>', open + 1);
    // "<>" is no tag, and a "<" nothing closes is text.
    if (close == std::string_view::npos) break;
    if (close == open + 1) {
      out.append(html.substr(at, close + 1 - at));
      at = close + 1;
      continue;
    }
    out.append(html.substr(at, open - at));
    out.append(tag_replacement(html.substr(open, close + 1 - open)));
    at = close + 1;
  }
  out.append(html.substr(at));
  return out;
}

void shrink_blank_lines(std::string& text) {
  std::string out;
  out.reserve(text.size());
  int run = 0;
  for (char c : text) {
    // Any other character resets the run, even a space or a carriage return, so blank lines that
    // hold spaces are kept.
    run = c == '\n' ? run + 1 : 0;
    if (run <= 2) out.push_back(c);
  }
  text = std::move(out);
}

std::string region_count_label(std::size_t count) {
  return "Image occlusion (" + std::to_string(count) + (count == 1 ? " region)" : " regions)");
}

// The index named by "activeRegion", or -1.
double active_index(const nlohmann::json& document) {
  const auto found = document.find("activeRegion");
  // The caller's range check refuses -1, so a missing or non-numeric index falls through to the
  // region count.
  if (found == document.end() || !found->is_number()) return -1;
  if (found->is_number_integer()) return static_cast<double>(found->get<std::int64_t>());
  if (found->is_number_unsigned()) return static_cast<double>(found->get<std::uint64_t>());
  const double value = found->get<double>();
  // 1.9 names region 1, and -0.5 becomes negative zero, which passes the caller's index >= 0 test
  // and names region 0.
  return std::isfinite(value) ? std::trunc(value) : -1;
}

}  // namespace

std::string plain_text(std::string_view html) {
  // Tags go before entities are decoded, so "&lt;b&gt;" ends as the visible text "<b>" instead of
  // being removed as a tag. Trimming comes last, to catch spaces that decoding or tag removal
  // leaves at the ends.
  std::string text = ui::decoded_text_entities(remove_tags(bounded(html, kPreviewInputLimit)));
  shrink_blank_lines(text);
  return std::string(trim(text));
}

std::string hide_clozes(std::string_view text) {
  return ui::replace_cloze_spans(text, 1, [](std::string_view) { return std::string("[...]"); });
}

std::string occlusion_label(std::string_view json) {
  if (json.size() > kOcclusionDocumentLimit) return kPlainOcclusion;
  const nlohmann::json document = parse_bounded_json_or_discarded(json);
  if (!document.is_object()) return kPlainOcclusion;
  std::vector<const nlohmann::json*> regions;
  if (const auto found = document.find("regions"); found != document.end() && found->is_array()) {
    // One entry that is not an object leaves the whole list unused, so the label is the plain one,
    // not a count.
    const bool all_objects = std::all_of(found->begin(), found->end(), [](const auto& r) { return r.is_object(); });
    if (all_objects) {
      // Pointers into `document`, which is const and lives until the function returns.
      for (const auto& region : *found) regions.push_back(&region);
    }
  }
  const double index = active_index(document);
  // Compared as double before the cast, since converting a negative or too large double to
  // std::size_t is undefined.
  if (index >= 0 && index < static_cast<double>(regions.size())) {
    const nlohmann::json& region = *regions[static_cast<std::size_t>(index)];
    if (const auto label = region.find("label"); label != region.end() && label->is_string()) {
      const std::string_view text = trim(label->get_ref<const std::string&>());
      if (!text.empty()) return "Image occlusion \u2014 " + std::string(text);
    }
  }
  if (!regions.empty()) return region_count_label(regions.size());
  return kPlainOcclusion;
}

std::string front_preview(const DeckCard& card) {
  if (card.type == CardType::Cloze) {
    // Clozes are hidden first, so Markdown markers inside a deletion vanish with it.
    return plain_text(ui::without_markdown_markers(hide_clozes(bounded(card.front, kPreviewInputLimit)), kPictures));
  }
  return front_text(card);
}

std::string front_text(const DeckCard& card) {
  if (card.type == CardType::ImageOcclusion) return occlusion_label(card.front);
  return plain_text(ui::without_markdown_markers(bounded(card.front, kPreviewInputLimit), kPictures));
}

std::string back_preview(const DeckCard& card) {
  if (card.type == CardType::ImageOcclusion) return occlusion_label(card.back);
  return plain_text(
      ui::with_cloze_answers(ui::without_markdown_markers(bounded(card.back, kPreviewInputLimit), kPictures)));
}

std::string card_deletion_message(const DeckCard& card) {
  const std::string preview(trim(front_preview(card)));
  // Counted in grapheme clusters, so an emoji made of several code points takes one of the 80
  // places.
  const std::size_t length = grapheme_count(preview);
  if (length == 0 || length > 80) return kDeletionWarning;
  return "\"" + preview + "\"\n\n" + kDeletionWarning;
}

}  // namespace travik::features::deck_detail
