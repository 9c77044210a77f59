/*
 * Builds the summary and detail lines for one media file that was left out. The summary joins the
 * shortened file name and the reason; the detail quotes the card fronts that still have text after
 * card_text_line and counts the other cards. With no quotes and no count the detail is empty.
 */
#include "left_out_media_text.h"

#include "card_text_line.h"

namespace travik::ui {
namespace {

// How much of a name or a card's front a line quotes.
constexpr std::size_t kQuotedNameCharacters = 60;
constexpr std::size_t kQuotedFrontCharacters = 40;

std::string in_curly_quotes(std::string_view text) { return "\u201c" + std::string(text) + "\u201d"; }

std::string cards(std::size_t count) { return std::to_string(count) + (count == 1 ? " card" : " cards"); }

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? " and " : ", ";
    list += items[i];
  }
  return list;
}

}  // namespace

std::string_view left_out_reason_text(packages::MediaLeftOut reason) {
  using packages::MediaLeftOut;
  // There is no default label, so compilers that check enum switches can point out an enumerator
  // without a case. The return after the switch covers values outside the enumeration.
  switch (reason) {
    case MediaLeftOut::NotInFile: return "not in the deck file";
    case MediaLeftOut::TooLarge: return "too large to import";
    case MediaLeftOut::LargerThanDeclared: return "larger than the deck file said";
    case MediaLeftOut::OverBudget: return "more than this deck file can hold";
    case MediaLeftOut::Damaged: return "damaged in the deck file";
    case MediaLeftOut::UnusableName: return "its name can't be a file name";
    case MediaLeftOut::NotSaved: return "it couldn't be saved in the media folder";
  }
  return "not in the deck file";
}

LeftOutMediaText left_out_media_text(std::string_view media_name, packages::MediaLeftOut reason,
                                     const std::vector<std::string>& card_fronts, std::size_t card_count) {
  std::vector<std::string> names;
  for (const std::string& front : card_fronts) {
    // A front that comes down to nothing, such as one holding only tags, is not quoted; its card
    // falls into the count below.
    if (std::string line = card_text_line(front, kQuotedFrontCharacters); !line.empty())
      names.push_back(in_curly_quotes(line));
  }
  // The comparison keeps the unsigned subtraction from wrapping when card_count is smaller than
  // the number of quotes. Four cards with two quoted leave 2.
  const std::size_t rest = card_count > names.size() ? card_count - names.size() : 0;
  // After quotes this reads "2 more"; with no quote at all it reads "4 cards", so the sentence is
  // complete either way.
  if (rest > 0) names.push_back(names.empty() ? cards(rest) : std::to_string(rest) + " more");
  std::string name = card_text_line(media_name, kQuotedNameCharacters);
  // A name that shortens to nothing, such as "<b>", is quoted as it is, without a length limit.
  return {in_curly_quotes(name.empty() ? std::string(media_name) : name) +
              " was left out: " + std::string(left_out_reason_text(reason)),
          names.empty() ? std::string() : "Named by " + listed(names) + "."};
}

}  // namespace travik::ui
