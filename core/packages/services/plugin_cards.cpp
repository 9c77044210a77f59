// The cards an import-format plugin made of a file, stored as one new deck.
#include <fmt/format.h>

#include "core/packages/deck_names.h"
#include "core/packages/html_sanitizer.h"
#include "core/packages/regex_passes.h"
#include "core/packages/services/card_writes.h"
#include "core/packages/services/deck_chain.h"
#include "core/packages/services/import_service.h"
#include "core/packages/services/store_transaction.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/types/calendar.h"
#include "core/store/types/uuid.h"

namespace travik::packages {

namespace {

// Takes text already sanitised, since nothing here cleans it. Columns not named keep the defaults
// of Card, and both timestamps get the same instant.
Card new_basic_card(const std::string& deck_id, std::string front, std::string back, const std::string& now) {
  return Card{.id = new_uuid_v4(),
              .deck_id = deck_id,
              .front_content = std::move(front),
              .back_content = std::move(back),
              .card_type = "basic",
              .ease_factor = 2.5,
              .card_state = "new",
              .created_at = now,
              .updated_at = now};
}

}  // namespace

Result<ImportResult> ImportService::persist_plugin_cards(const std::string& user_id, const std::string& deck_name,
                                                         const std::vector<PluginCard>& cards,
                                                         const CivilDateTime& now_utc) const {
  const std::string now = format_canonical(now_utc);
  ImportResult result;
  // A name blank after trimming falls back to the default deck name. Otherwise the untrimmed name
  // goes to the cutter, which is handed the result's warnings.
  std::string name = trim_unicode_space(deck_name).empty() ? std::string(kDefaultImportDeckName)
                                                           : cut_imported_name(deck_name, "deck name", result.warnings);
  Deck deck{.id = new_uuid_v4(),
            .user_id = user_id,
            .name = name,
            .description = std::nullopt,
            .share_code = std::nullopt,
            .parent_id = std::nullopt,
            .created_at = now,
            .updated_at = now};

  // Deck and cards share one transaction, so a return before the commit below leaves neither
  // committed. The deck is created first because the cards carry its id.
  auto transaction = begin_import_transaction(conn_);
  if (!transaction) return fail(transaction.error());
  if (auto created = store::DeckRepo(conn_).create(deck); !created) return fail(created.error());

  std::vector<Card> written;
  for (const PluginCard& input : cards) {
    // A plugin is outside code: its text goes through the same allow list
    // as every other card text from outside.
    std::string front = sanitize_imported_card_html(input.front);
    // Tested after sanitising, so a front that held nothing but removed markup counts as failed
    // too. A blank back is accepted.
    if (trim_unicode_space(front).empty()) {
      ++result.cards_failed;
      continue;
    }
    written.push_back(new_basic_card(deck.id, std::move(front), sanitize_imported_card_html(input.back), now));
  }
  // Unlike a blank front, a store error here fails the whole import.
  if (auto created = create_cards(conn_, written); !created) return fail(created.error());
  result.cards_imported = static_cast<std::uint32_t>(written.size());
  if (auto committed = commit_import_transaction(*transaction); !committed) return fail(committed.error());
  // Reports the name as stored, after any cut. With ten cards given and two blank fronts, the
  // count is 8 and cards_failed is 2.
  result.decks.push_back(ImportedDeck{deck.id, name, static_cast<std::int32_t>(result.cards_imported)});
  return result;
}

}  // namespace travik::packages
