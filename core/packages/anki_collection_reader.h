// Reading an Anki collection database (all three generations) into the
// import model. The model never fails to read; notes and cards fail with
// SQLite's own text; the review log keeps what it can read.
#pragma once

#include <sqlite3.h>

#include <vector>

#include "core/packages/anki_records.h"
#include "core/store/types/error.h"

namespace travik::packages {

AnkiCollection read_anki_collection(sqlite3* db);
Result<std::vector<AnkiNote>> read_anki_notes(sqlite3* db);
Result<std::vector<AnkiCard>> read_anki_cards(sqlite3* db);
std::vector<AnkiRevlogEntry> read_anki_revlog(sqlite3* db);

// Parses a decimal signed 64-bit id: optional sign, digits only, no overflow.
std::optional<std::int64_t> parse_anki_id(std::string_view text);

}  // namespace travik::packages
