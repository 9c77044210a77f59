// Reading an Anki package (.apkg or .colpkg, any collection generation)
// into the import model, with its media copied into the media directory.
#pragma once

#include <cstdint>
#include <string>

#include "core/packages/anki_records.h"
#include "core/store/types/calendar.h"
#include "core/store/types/error.h"

namespace travik::packages {

inline constexpr std::uint64_t kMaxApkgEntries = 100000;
inline constexpr std::uint64_t kMaxAnkiDatabaseBytes = 536870912;

// Touches no store. The collection is copied into a private temporary
// directory and opened read-only there; the directory goes as soon as the
// collection is read. `progress` may be null; it is called on the calling
// thread only. When the collection cannot be read, no media file of the
// package is left behind. `today` is the UTC day the cards' Anki due days
// are counted from.
Result<ParsedApkg> parse_apkg(const std::string& path, const std::string& media_dir, ImportProgressSink* progress,
                              const CivilDate& today);

// When the media files are copied: after the collection is read, or on a
// second thread while it is read. The outcome is the same; Automatic (what
// parse_apkg does) takes the second thread for packages with many entries.
enum class MediaExtraction { Automatic, After, Alongside };

Result<ParsedApkg> parse_apkg(const std::string& path, const std::string& media_dir, ImportProgressSink* progress,
                              MediaExtraction media, const CivilDate& today);

// The rank of an archive entry name as the collection database: 0 best,
// none when the name holds no collection.
std::optional<int> collection_entry_rank(std::string_view name);

}  // namespace travik::packages
