// A deck of the store written out as an Anki package (.apkg).
#pragma once

#include <cstdint>
#include <string>

#include "core/packages/apkg_writer.h"
#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"
#include "core/store/types/card.h"
#include "core/store/types/error.h"

namespace travik::packages {

// The note a card becomes: an image occlusion an Occlusion note
// (occlusion_export_note); a card that shows cloze deletions (a cloze card,
// or any other but an image occlusion whose front holds a closed cloze) a
// Cloze note (its text, and as Back Extra what its back adds to the front),
// any other card (an occlusion whose document names no picture too) a
// Basic note with its front and back. Its Anki ids derive
// from the card's id. Texts as stored; export_apkg writes them as HTML.
ApkgExportNote export_note_for(const Card& card);

// The most of the media files an export packs, all together.
inline constexpr std::uint64_t kMaxExportMediaBytes = 268435456;

class ExportService {
 public:
  explicit ExportService(store::Connection conn) : conn_(conn) {}

  // The deck's own cards (not those of sub-decks) as new cards of an Anki
  // package, without history; the same deck and cards get the same Anki
  // ids in every export. Fields are written as HTML (see anki_field_html); a
  // cloze card from an imported note takes the note's text, which keeps its
  // cloze numbers, while that text still reads as the card's front; each
  // note carries its card's tags
  // (spaces in a name become "_"). The media files the fields use are
  // packed from `media_dir` (none when it is empty), each once, up to
  // kMaxMediaFileBytes each and kMaxExportMediaBytes together; a file that
  // is missing, not a plain file or over a limit is left out with a line on
  // standard error. An unknown deck fails with InvalidInput "Deck not
  // found: {}". The package is stamped with `now` (UTC).
  Result<std::string> export_apkg(const std::string& deck_id, const std::string& media_dir,
                                  const CivilDateTime& now) const;

 private:
  store::Connection conn_;
};

}  // namespace travik::packages
