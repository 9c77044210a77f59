// Tags attach to notes; a card's tags are the tags of its note.
#pragma once

#include <optional>
#include <string>

namespace travik {

struct Tag {
  std::string id;
  std::string user_id;
  std::string name;
  std::optional<std::string> color;

  bool operator==(const Tag&) const = default;
};

struct NoteTag {
  std::string note_id;
  std::string tag_id;

  bool operator==(const NoteTag&) const = default;
};

}  // namespace travik
