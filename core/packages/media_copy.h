// Copying one media entry of a deck file (an Anki package or a .travik
// archive) into the media directory within a MediaBudget: the one place
// either import writes a media file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/packages/import_records.h"
#include "core/packages/media_budget.h"
#include "core/packages/media_writer.h"
#include "core/packages/zip_reader.h"

namespace travik::packages {

// How an entry's bytes are the file: as they stand, never more than the
// entry declares; or decoded first when they form a zstd frame (the newest
// Anki generation compresses every media file and declares only that size),
// then bounded by the per-file limit alone.
enum class MediaEncoding { Plain, MaybeZstd };

struct MediaCopy {
  std::optional<MediaLeftOut> left_out;  // none when the file was copied
  std::string stored_name;               // its name in the media directory, when copied
  bool created = false;                  // false when a file with the same name and bytes was used
  std::string fault;                     // the reader's or the system's text, for Damaged and NotSaved
};

// Streams entry `index` into `dir` under `name` (a free numbered name where
// a different file has it). The declared size is checked before a byte is
// written (TooLarge, OverBudget), then every chunk before it is written:
// past the declared size LargerThanDeclared, past the per-file limit
// TooLarge, past the budget OverBudget. A file that is not copied leaves
// nothing behind and gives its bytes back to the budget.
MediaCopy copy_media_entry(const ZipArchive& zip, std::uint64_t index, const MediaDirectory& dir,
                           const std::string& name, MediaEncoding encoding, MediaBudget& budget);

}  // namespace travik::packages
