// Copying the media files of an Anki package into the media directory.
#pragma once

#include <stop_token>
#include <string>

#include "core/packages/import_records.h"
#include "core/packages/media_name_map.h"
#include "core/packages/media_placement.h"
#include "core/packages/zip_reader.h"
#include "core/store/types/error.h"

namespace travik::packages {

inline constexpr std::uint64_t kMaxMediaManifestBytes = 67108864;
inline constexpr std::uint64_t kMaxMediaFileBytes = 134217728;
inline constexpr std::uint64_t kMaxMediaTotalBytes = 2147483648;
// How many times its package's size the media of one package may take
// together: media are mostly compressed already (pictures, sounds), so a
// package whose media grow further is a bomb.
inline constexpr std::uint64_t kMaxMediaExpansion = 64;

class AnkiMediaUse;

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
// Every listed file that is not copied (missing or unreadable entry, unsafe
// name, over the size limit, corrupt, beyond the total budget) is named in
// `result.warnings` as MediaReferenceUnresolved with an empty card id; an
// unreadable media list and a spent total budget also add a text to
// `result.errors`. `total_budget` bounds the bytes all files together may
// take, and never more than kMaxMediaExpansion times the archive's size.
// The sizes the archive declares are checked before a file is written (one
// declared over the per-file limit is skipped, one past the budget stops
// the copy) and the bytes really produced while it is written.
//
// With `use`, a listed file that it does not name is not written at all
// (and is not a warning: no card misses it).
Result<MediaNameMap> extract_media(const ZipArchive& archive, const std::string& media_dir, ImportResult& result,
                                   ImportProgressSink* progress, MediaPlacement* placement = nullptr,
                                   std::stop_token stop = {}, std::uint64_t total_budget = kMaxMediaTotalBytes,
                                   const AnkiMediaUse* use = nullptr);

}  // namespace travik::packages
