#include "core/packages/services/import_service.h"

#include <fmt/format.h>

#include "core/packages/anki_package_reader.h"
#include "core/packages/services/history_replay.h"
#include "core/packages/services/import_state.h"
#include "core/packages/services/note_import.h"
#include "core/packages/services/note_type_import.h"
#include "core/packages/services/review_log_import.h"
#include "core/packages/services/store_transaction.h"
#include "core/store/types/calendar.h"

namespace travik::packages {

namespace {

void report_note_progress(ImportProgressSink* progress, std::size_t i, std::size_t n) {
  if (!progress || ((i - 1) % 50 != 0 && i != n)) return;
  progress->report(ImportProgress{fmt::format("Processing note {}/{}", i, n), static_cast<std::uint32_t>(i),
                                  static_cast<std::uint32_t>(n), 4});
}

void import_notes(ImportContext& context, ImportProgressSink* progress) {
  const auto& notes = context.parsed.notes;
  for (std::size_t i = 1; i <= notes.size(); ++i) {
    const AnkiNote& note = notes[i - 1];
    if (auto imported = import_note(context, note); !imported) {
      ++context.result.cards_failed;
      context.result.errors.push_back(
          fmt::format("Note {} (mid={}): {}", note.id, note.mid, imported.error().display()));
    }
    report_note_progress(progress, i, notes.size());
  }
}

void list_decks(ImportContext& context) {
  for (const auto& [name, deck_id] : context.maps.deck_ids_by_name) {
    auto count = context.maps.card_counts.find(deck_id);
    context.result.decks.push_back(
        ImportedDeck{deck_id, name, count == context.maps.card_counts.end() ? 0 : count->second});
  }
}

}  // namespace

Result<ParsedApkg> ImportService::parse_apkg(const std::string& path, const std::string& media_dir,
                                             ImportProgressSink* progress) {
  return packages::parse_apkg(path, media_dir, progress);
}

Result<ImportResult> ImportService::persist_apkg(ParsedApkg parsed, const std::string& user_id,
                                                 ImportProgressSink* progress) const {
  auto transaction = begin_import_transaction(conn_);
  if (!transaction) return fail(transaction.error());

  const std::string now = format_canonical(utc_now());
  ImportResult result = std::move(parsed.result);
  ImportMaps maps;
  ImportContext context{conn_, parsed, user_id, now, maps, result};

  if (auto created = import_note_types(context); !created) return fail(created.error());
  import_notes(context, progress);
  if (!parsed.revlog.empty()) import_review_log(context, progress);
  list_decks(context);
  if (auto committed = commit_import_transaction(*transaction); !committed) return fail(committed.error());

  replay_and_personalize(context);
  return result;
}

}  // namespace travik::packages
