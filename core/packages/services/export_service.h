// A deck of the store written out as an Anki package (.apkg).
#pragma once

#include <string>

#include "core/packages/apkg_writer.h"
#include "core/store/sqlite.h"
#include "core/store/types/card.h"
#include "core/store/types/error.h"

namespace travik::packages {

// The note a card becomes: a cloze card a Cloze note (its text, and as Back
// Extra what its back adds to the front), any other card a Basic note with
// its front and back.
ApkgExportNote export_note_for(const Card& card, std::int64_t id);

class ExportService {
 public:
  explicit ExportService(store::Connection conn) : conn_(conn) {}

  // The deck's own cards (not those of sub-decks) as new cards of an Anki
  // package, without media, history or tags. An unknown deck fails with
  // InvalidInput "Deck not found: {}".
  Result<std::string> export_apkg(const std::string& deck_id) const;

 private:
  store::Connection conn_;
};

}  // namespace travik::packages
