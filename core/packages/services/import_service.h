// The store side of an Anki import: the parsed package written into the
// store for one user (decks, note types, notes, cards, tags, review log),
// the history replayed into the schedules, and the cards an import-format
// plugin produced.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/packages/anki_records.h"
#include "core/packages/import_records.h"
#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"
#include "core/store/types/error.h"

namespace travik::packages {

// One card an import-format plugin produced.
struct PluginCard {
  std::string front;
  std::string back;
};

class ImportService {
 public:
  explicit ImportService(store::Connection conn) : conn_(conn) {}
  // `workers` threads clean notes and build review rows ahead of the writes,
  // and the weight fit gets a thread of its own when workers are allowed
  // (0: all on the calling thread). Without it the count follows the cores
  // the process may use. What is written does not depend on it.
  ImportService(store::Connection conn, std::size_t workers) : conn_(conn), workers_(workers) {}

  // Reads the package without touching the store; its media files go to
  // `media_dir`. `progress` may be null; `today` as packages::parse_apkg.
  static Result<ParsedApkg> parse_apkg(const std::string& path, const std::string& media_dir,
                                       ImportProgressSink* progress, const CivilDate& today);

  // Writes the package for the user in one transaction: note types, then per
  // note its decks, note, card (its schedule already replayed from the
  // imported history) and tags, then the review log. A note that fails is
  // counted and described in the result, and the import goes on. After the
  // commit the user's FSRS weights may be fitted to the history; replay and
  // fitting problems become texts in `errors`. Media files of the package
  // that no imported note refers to are removed after the commit. Decks the user already had
  // are never reused: a deck of the same name is made again, and
  // `repeated_deck_names` names it. The caller holds the connection
  // exclusively. `now` (UTC) is the time every new row is made at; review
  // rows dated after its year + 1 are left out.
  Result<ImportResult> persist_apkg(ParsedApkg parsed, const std::string& user_id, ImportProgressSink* progress,
                                    const CivilDateTime& now) const;

  // One new deck (named "Imported Deck" when `deck_name` is blank) with a new
  // basic card per pair whose front is not blank, in one transaction; card
  // text is sanitised like every other card text from outside. `now` (UTC)
  // is the time the rows are made at.
  Result<ImportResult> persist_plugin_cards(const std::string& user_id, const std::string& deck_name,
                                            const std::vector<PluginCard>& cards, const CivilDateTime& now) const;

 private:
  store::Connection conn_;
  std::optional<std::size_t> workers_;  // chosen from the cores when absent
};

}  // namespace travik::packages
