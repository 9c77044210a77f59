// Copying the media files of an Anki package into the media directory.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "core/packages/import_records.h"
#include "core/packages/media_budget.h"
#include "core/packages/media_name_map.h"
#include "core/packages/media_placement.h"
#include "core/packages/zip_reader.h"
#include "core/store/types/error.h"

namespace travik::packages {

inline constexpr std::uint64_t kMaxMediaManifestBytes = 67108864;
inline constexpr std::uint64_t kMaxMediaFileBytes = 134217728;

class MediaUse;

struct ExtractedMedia {
  MediaNameMap map;                   // listed name -> stored name
  std::vector<LeftOutFile> left_out;  // listed files not copied, by their listed names, in list order
};

// Streams every listed file to the media directory once, under the listed
// name's file name (a numbered one, "x-1.png", where a different file has
// that name; an identical file there is used as it is), and returns listed
// name -> stored name. A missing or malformed manifest means no media. The files
// are flushed to disk together before the map is returned. Errors are
// Internal: "Failed to create media dir: {}", and "Failed to write media
// files: {}" when that flush fails; a manifest that names more files than
// the archive holds entries is refused before any file is written
// (InvalidInput "Invalid .apkg file: the media list names more files than
// the package holds ({} entries)").
//
// `placement`, when given, records every file and directory the call
// creates. Once `stop` is requested the call ends before the next file,
// without the flush: the caller is abandoning the import and undoes
// `placement`.
//
// Files are copied by copy_media_entry within a MediaBudget of the
// archive's size, `total_budget` and kMaxMediaFileBytes each. Every listed
// file that is not copied (missing or unreadable entry, unsafe name, over
// a limit, larger than declared, corrupt, past the budget, not written) is
// in `left_out` with why; an unreadable media list and a spent budget
// (which stops the copy) also add a text to `result.errors`.
//
// With `use`, a listed file that it does not name is not written at all
// (and is not left out: no card misses it).
Result<ExtractedMedia> extract_media(const ZipArchive& archive, const std::string& media_dir, ImportResult& result,
                                     ImportProgressSink* progress, MediaPlacement* placement = nullptr,
                                     std::stop_token stop = {}, std::uint64_t total_budget = kMaxMediaTotalBytes,
                                     const MediaUse* use = nullptr);

}  // namespace travik::packages
