/*
 * Writes a parsed Anki package into the store for one user. persist_apkg() does the store work in
 * one transaction: note types first, then notes with their cards, then the review log, since each
 * step uses ids that the earlier ones put in the shared maps. Worker threads only prepare chunks
 * of notes, while the calling thread does the writing. A note that fails is reported and passed
 * over, but a failed step returns before the commit. Removing media and storing fitted weights
 * wait until the commit has succeeded.
 */
#include "core/packages/services/import_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <vector>

#include "core/packages/anki_package_reader.h"
#include "core/packages/services/ahead_pipeline.h"
#include "core/packages/services/card_batch.h"
#include "core/packages/services/deferred_answer_totals.h"
#include "core/packages/services/deferred_card_index.h"
#include "core/packages/services/fresh_card_writes.h"
#include "core/packages/services/history_replay.h"
#include "core/packages/services/import_state.h"
#include "core/packages/services/media_mentions.h"
#include "core/packages/services/note_import.h"
#include "core/packages/services/note_type_import.h"
#include "core/packages/services/prepared_note.h"
#include "core/packages/services/repeated_decks.h"
#include "core/packages/services/review_log_import.h"
#include "core/packages/services/scoped_pragma.h"
#include "core/packages/services/store_transaction.h"
#include "core/packages/services/unused_media.h"
#include "core/store/types/calendar.h"

namespace travik::packages {

namespace {

// `i` counts from 1. Reports go out for the first note, every 50th after it and the last: 120
// notes give 1, 51, 101 and 120.
void report_note_progress(ImportProgressSink* progress, std::size_t i, std::size_t n) {
  if (!progress || ((i - 1) % 50 != 0 && i != n)) return;
  progress->report(ImportProgress{fmt::format("Processing note {}/{}", i, n), static_cast<std::uint32_t>(i),
                                  static_cast<std::uint32_t>(n), 4});
}

// Notes are cleaned, and their cards scheduled, in chunks by worker threads
// while this thread writes the chunks before, in order. Note i and its card
// take the i-th of the sorted ids, so a worker knows the card's id (its
// replayed schedule depends on it) before the card is written.
constexpr std::size_t kNotesPerChunk = 256;
// Three workers make this 12 chunks, or up to 3072 notes.
constexpr std::size_t kChunksAheadPerWorker = 4;

using PreparedChunk = std::vector<std::optional<PreparedNote>>;

// The last chunk may be short: of 600 notes, chunk 2 covers indexes 512 to 599. The chunk must
// exist, because a start past the end would make the unsigned `end - begin` wrap.
PreparedChunk prepare_chunk(const NoteSources& sources, std::size_t chunk) {
  const std::size_t begin = chunk * kNotesPerChunk;
  const std::size_t end = std::min(sources.parsed.notes.size(), begin + kNotesPerChunk);
  PreparedChunk prepared;
  prepared.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) prepared.push_back(prepare_note(sources, i));
  return prepared;
}

void import_notes(ImportContext& context, ImportProgressSink* progress) {
  const auto& notes = context.parsed.notes;
  // Rounds up, so 600 notes make 855 / 256 = 3 chunks, and no notes make none.
  const std::size_t chunks = (notes.size() + kNotesPerChunk - 1) / kNotesPerChunk;
  const std::size_t workers = import_worker_count(context.workers, notes.size(), kNotesPerChunk);
  // Has to come before the pipeline exists, as its workers replay histories with these
  // preferences.
  context.replay.load_preferences(context);
  // Declared before the pipeline, whose function refers to it, so it is destroyed after the
  // pipeline.
  const NoteSources sources{context.parsed, context.maps, context.replay, context.card_ids, context.user_id};
  AheadPipeline<PreparedChunk> pipeline(chunks, workers, workers * kChunksAheadPerWorker,
                                        [&sources](std::size_t chunk) { return prepare_chunk(sources, chunk); });
  PreparedChunk chunk;
  CardBatch cards;
  for (std::size_t i = 1; i <= notes.size(); ++i) {
    const AnkiNote& note = notes[i - 1];
    const std::size_t offset = (i - 1) % kNotesPerChunk;
    // Chunks are taken in ascending order, one at the first note of each: note 257 has offset 0
    // and takes chunk 1.
    if (offset == 0) chunk = pipeline.take((i - 1) / kNotesPerChunk);
    // Each prepared slot is used once, so it can be moved out.
    if (auto imported = import_note(context, i - 1, std::move(chunk[offset]), cards); !imported) {
      report_note_failure(context, note, imported.error());
    }
    report_note_progress(progress, i, notes.size());
  }
  cards.flush(context);
}

// How many Anki cards each note has: the keys are "{note id}-{ordinal}",
// each with the ids of the cards of that ordinal.
std::unordered_map<std::int64_t, std::uint32_t> anki_cards_per_note(const ParsedApkg& parsed) {
  std::unordered_map<std::int64_t, std::uint32_t> counts;
  for (const auto& [key, ids] : parsed.card_ids) {
    // The last dash separates the ordinal, so a minus sign in front of the note id stays part of
    // the number. Keys "12-0" with two ids and "12-1" with one add up to 3 for note 12.
    const auto dash = key.rfind('-');
    if (dash == std::string::npos || dash == 0) continue;
    std::int64_t note_id = 0;
    if (std::from_chars(key.data(), key.data() + dash, note_id).ec != std::errc()) continue;
    counts[note_id] += static_cast<std::uint32_t>(ids.size());
  }
  return counts;
}

// Decks come out in name order, the order of the map; one that got no cards is listed with 0.
void list_decks(ImportContext& context) {
  for (const auto& [name, deck_id] : context.maps.deck_ids_by_name) {
    auto count = context.maps.card_counts.find(deck_id);
    context.result.decks.push_back(
        ImportedDeck{deck_id, name, count == context.maps.card_counts.end() ? 0 : count->second});
  }
}

}  // namespace

Result<ParsedApkg> ImportService::parse_apkg(const std::string& path, const std::string& media_dir,
                                             ImportProgressSink* progress, const CivilDate& today) {
  return packages::parse_apkg(path, media_dir, progress, today);
}

Result<ImportResult> ImportService::persist_apkg(ParsedApkg parsed, const std::string& user_id,
                                                 ImportProgressSink* progress, const CivilDateTime& now_utc) const {
  // Declared before the transaction, so it is destroyed only after the transaction object is gone.
  BulkWriteSettings settings = bulk_write_settings(conn_);
  auto transaction = begin_import_transaction(conn_);
  if (!transaction) return fail(transaction.error());

  const std::string now = format_canonical(now_utc);
  // Moved out so that the steps can add to it while the context holds the rest of `parsed` as
  // const.
  ImportResult result = std::move(parsed.result);
  ImportMaps maps;
  HistoryReplay replay(parsed.revlog, latest_revlog_year(now_utc.date));
  const SortedIds note_ids(parsed.notes.size());
  const SortedIds card_ids(parsed.notes.size());
  MediaMentions mentions(parsed.media_dir, parsed.left_out_media);
  // The context and the replay only refer to these locals and to `parsed`, so none of them may be
  // moved or replaced while the import runs.
  ImportContext context{conn_, parsed, user_id, now, maps, result, replay, note_ids, card_ids, workers_, mentions};

  // Read before any deck is created; later the import's own decks would count as ones the user
  // already had.
  const std::set<std::string> decks_before = existing_deck_names(conn_, user_id);
  maps.anki_cards_per_note = anki_cards_per_note(parsed);
  if (auto created = import_note_types(context); !created) return fail(created.error());
  // The new cards are searchable once all are written: one index write
  // instead of one per insert.
  auto search_index = DeferredCardIndex::begin(conn_);
  if (!search_index) return fail(search_index.error());
  auto fresh_cards = begin_fresh_card_writes(conn_);
  if (!fresh_cards) return fail(fresh_cards.error());
  import_notes(context, progress);
  // The trigger was set aside after the index and comes back before it is finished. Both wait
  // until import_notes() has flushed its last batch of cards.
  if (auto restored = fresh_cards->restore(); !restored) return fail(restored.error());
  if (auto indexed = search_index->finish(); !indexed) return fail(indexed.error());
  std::ranges::move(mentions.warnings(), std::back_inserter(result.warnings));
  if (!parsed.revlog.empty()) {
    // Counted once per card at the end rather than once per review.
    auto totals = DeferredAnswerTotals::begin(conn_);
    if (!totals) return fail(totals.error());
    import_review_log(context, progress);
    // These views point into the strings of `maps.card_ids`, so that map must stay unchanged until
    // finish() returns.
    std::vector<std::string_view> reviewed;
    reviewed.reserve(maps.card_ids.size());
    for (const auto& [anki_id, card_id] : maps.card_ids) reviewed.push_back(card_id);
    if (auto counted = totals->finish(reviewed); !counted) return fail(counted.error());
  }
  list_decks(context);
  result.repeated_deck_names = repeated_deck_names(decks_before, result.decks);
  replay.start_fit(context);
  if (auto committed = commit_import_transaction(*transaction); !committed) return fail(committed.error());
  // The cards now refer to the media: they stay. On every failure before
  // this, the files go with `parsed`.
  if (parsed.created_media) parsed.created_media->keep();
  // Names found only in the cards have to be added first, or their files would count as unused.
  // Files are removed after the commit because a rollback could not bring them back.
  maps.referenced_media.insert(mentions.named().begin(), mentions.named().end());
  remove_unused_media(parsed, maps.referenced_media, result);

  // The import already stands at this point, so an optimizer or save error is only added to the
  // result's texts.
  replay.personalize(context);
  return result;
}

}  // namespace travik::packages
