/*
 * Reads a user's note types from the store as facade records, and makes sure the built-in ones
 * exist, each in one with_store call that turns a store error into an FfiError.
 */
#include "core/facade/travik_database.h"
#include "core/store/repos/note_type_repo.h"
#include "core/store/services/builtin_note_types.h"
#include "core/store/types/calendar.h"

namespace travik::facade {

FfiResult<std::vector<FfiNoteType>> TravikDatabase::get_note_types(const std::string& user_id) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiNoteType>> {
    auto note_types = store::NoteTypeRepo(conn).find_all_by_user(user_id);
    if (!note_types) return ffi_fail(FfiError::from(note_types.error()));
    std::vector<FfiNoteType> out;
    out.reserve(note_types->size());
    for (const auto& note_type : *note_types) out.push_back(to_ffi(note_type));
    return out;
  });
}

FfiResult<void> TravikDatabase::ensure_builtin_note_types(const std::string& user_id) {
  // Taken once, before the store is entered, so the whole ensure pass works with one and the same
  // timestamp.
  const std::string now = format_canonical(clock().utc_now());
  return with_store([&](store::Connection conn) -> FfiResult<void> {
    if (auto made = store::BuiltinNoteTypes(conn).ensure_all(user_id, now); !made)
      return ffi_fail(FfiError::from(made.error()));
    return {};
  });
}

}  // namespace travik::facade
