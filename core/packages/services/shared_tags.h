// Tags of shared decks. Tags attach to notes, so on the way out a card
// carries its note's tag names, and on the way in a card with tags gets a
// note of its own in the new deck, linked to the user's tags of those names.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/card.h"
#include "core/store/types/error.h"

namespace travik::packages {

// Card id -> the names of its tags; cards without tags are absent.
Result<std::unordered_map<std::string, std::vector<std::string>>> card_tag_names(store::Connection conn,
                                                                                 const std::vector<Card>& cards);

// Gives imported cards their tags, inside the import's transaction. Names
// are matched to the user's tags ignoring ASCII letter case (as creating a
// tag does); a name the user lacks becomes a new tag. The first card with
// tags needs a note type: the user's first one, or a new "Basic" one when
// there is none.
class SharedTagWriter {
 public:
  // `now` stamps the user's built-in Basic type when the writer makes it.
  SharedTagWriter(store::Connection conn, std::string user_id, std::string deck_id, std::string now);

  // Creates the card's note (fields Front and Back) and sets card.note_id.
  // Does nothing for an empty list. Call before the card is written.
  Status prepare_note(Card& card, const std::vector<std::string>& tags);

  // Links the note made by prepare_note to each tag (a name given twice is
  // linked once). Call once the card is written.
  Status link_tags(const Card& card, const std::vector<std::string>& tags);

 private:
  Result<std::string> note_type_id();
  Result<std::string> tag_id(const std::string& name);

  store::Connection conn_;
  std::string user_id_;
  std::string deck_id_;
  std::string now_;
  std::optional<std::string> note_type_id_;
  std::optional<std::unordered_map<std::string, std::string>> tag_ids_;  // ASCII lower-case name -> id
};

}  // namespace travik::packages
