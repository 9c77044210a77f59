// The two note types every user has, whether or not anything was imported:
// "Travik Basic" (Front, Back) and "Travik Cloze" (Text, Back Extra). They
// are the ones Anki packages exported from Travik carry, so importing such
// a package reuses them instead of adding copies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/store/sqlite.h"
#include "core/store/types/error.h"
#include "core/store/types/note.h"

namespace travik::store {

enum class BuiltinNoteType { basic, cloze };

// What marks a stored note type as the built-in one: its name, its kind and
// its fields JSON ([{"name":...,"ord":...},...], compact, as imports write it).
struct BuiltinShape {
  std::string_view name;
  bool is_cloze = false;
  std::string_view fields;
};

BuiltinShape builtin_shape(BuiltinNoteType type);

// The built-in note type a note type of this name, kind and fields JSON
// stands for; nothing for any other note type.
std::optional<BuiltinNoteType> builtin_of(std::string_view name, bool is_cloze, std::string_view fields);

class BuiltinNoteTypes {
 public:
  explicit BuiltinNoteTypes(Connection conn) : conn_(conn) {}

  // The id of the user's built-in note type `type`; made (created at
  // `now`) when the user has none, so asking again never adds a second.
  // Opens no transaction: a caller inside one keeps it all-or-nothing.
  Result<std::string> ensure(std::string_view user_id, BuiltinNoteType type, std::string_view now) const;
  // Both built-ins, each ensured as above.
  Status ensure_all(std::string_view user_id, std::string_view now) const;

 private:
  Connection conn_;
};

}  // namespace travik::store
