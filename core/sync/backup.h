// A complete, compacted copy of the open database in a new file.
#pragma once

#include <string>

#include "core/store/sqlite.h"

namespace travik::sync::identity {

// Writes the copy with "VACUUM INTO" outside any transaction. The file is
// readable by its owner alone (0600); the directory that holds it, which the
// user may have chosen, is left as it is. A non-empty file at the
// path fails with SQLite's "output file already exists"; an empty one is
// filled; a missing directory fails with SQLite's text. A failed copy
// leaves no file behind that this call created.
Status backup_database(store::Connection conn, const std::string& target_path);

}  // namespace travik::sync::identity
