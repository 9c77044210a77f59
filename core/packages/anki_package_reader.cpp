#include "core/packages/anki_package_reader.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <unordered_set>

#include "core/packages/anki_collection_reader.h"
#include "core/packages/anki_media.h"
#include "core/packages/anki_schedule.h"
#include "core/packages/anki_sqlite.h"
#include "core/packages/collection_copy.h"
#include "core/packages/media_use.h"
#include "core/packages/progress_relay.h"
#include "core/packages/zip_reader.h"

namespace travik::packages {
namespace {

// Below this many archive entries the media are copied after the collection
// is read, on one thread: a second thread and a second archive handle would
// cost more than the overlap saves.
constexpr std::uint64_t kMinEntriesForSecondThread = 64;

void report_progress(ImportProgressSink* progress, std::string message, std::uint32_t current, std::uint32_t total,
                     std::uint8_t phase) {
  if (progress) progress->report({std::move(message), current, total, phase});
}

Result<std::uint64_t> choose_collection_entry(const ZipArchive& zip, std::uint64_t count) {
  std::optional<std::pair<int, std::uint64_t>> best;
  for (std::uint64_t index = 0; index < count; ++index) {
    if (!zip.check_readable(index)) continue;  // encrypted, a link, or an unknown method
    auto entry = zip.entry(index);
    if (!entry) continue;
    auto rank = collection_entry_rank(entry->name);
    if (!rank) continue;
    if (*rank == 0) return index;
    if (!best || *rank < best->first) best = {*rank, index};
  }
  if (!best) return fail(TravikError::invalid_input("Invalid .apkg file: no Anki database found"));
  return best->second;
}

void derive_card_maps(const std::vector<AnkiCard>& cards, std::int64_t crt_days, const std::string& today,
                      ParsedApkg& parsed) {
  std::unordered_set<std::int64_t> settled;
  // Sized once: mostly one card per key and per note.
  settled.reserve(cards.size());
  parsed.note_decks.reserve(cards.size());
  parsed.schedules.reserve(cards.size());
  parsed.card_flags.reserve(cards.size());
  parsed.card_ids.reserve(cards.size());
  for (const auto& card : cards) {
    std::string key = card_key(card.nid, card.ord);
    if (auto [slot, fresh] = parsed.schedules.try_emplace(key); fresh) {
      slot->second = build_schedule_data_with_today(card, crt_days, today);
    }
    parsed.card_flags[key] = card.flags;
    if (card.ord == 0) {
      if (settled.insert(card.nid).second) parsed.note_decks[card.nid] = card.did;
    } else if (!settled.contains(card.nid) && !parsed.note_decks.contains(card.nid)) {
      parsed.note_decks[card.nid] = card.did;
    }
    parsed.card_ids[std::move(key)].push_back(card.id);
  }
}

// The collection entry, copied privately and read: everything of the
// package but its media.
// `notes_read` is called once the notes and note types are in: what
// they name decides which media are copied.
Result<ParsedApkg> read_collection(const ZipArchive& zip, std::uint64_t index, ImportProgressSink* progress,
                                   const std::function<void(const ParsedApkg&)>& notes_read, const CivilDate& today) {
  std::string name = zip.entry(index).value().name;
  bool zstd = name.size() >= 8 && name.ends_with(".anki21b");
  auto copy = CollectionCopy::extract(zip, index, zstd, kMaxAnkiDatabaseBytes);
  if (!copy) return fail(copy.error());
  auto db = AnkiDb::open_untrusted(copy->file().string());
  if (!db) return fail(db.error());
  report_progress(progress, "Database extracted", 1, 1, 0);
  // Every read stops once the collection's step budget is spent; what was
  // read by then may be cut, so the whole package is refused.
  auto over_budget = [&] {
    return fail(TravikError::invalid_input(
        "Invalid .apkg file: reading the collection took too long (possible decompression bomb)"));
  };
  ParsedApkg parsed;
  parsed.collection = read_anki_collection(db->handle());
  auto notes = read_anki_notes(db->handle());
  if (db->budget_spent()) return over_budget();
  if (!notes) return fail(notes.error());
  parsed.notes = std::move(*notes);
  auto n = static_cast<std::uint32_t>(parsed.notes.size());
  report_progress(progress, fmt::format("Read {} notes", n), n, n, 1);
  notes_read(parsed);
  auto cards = read_anki_cards(db->handle());
  if (db->budget_spent()) return over_budget();
  if (!cards) return fail(cards.error());
  derive_card_maps(*cards, parsed.collection.crt_days, format_date(today), parsed);
  parsed.revlog = read_anki_revlog(db->handle());
  if (db->budget_spent()) return over_budget();
  return parsed;
}

void take_media(ParsedApkg& parsed, const std::string& media_dir, ExtractedMedia media, SharedMediaRollback rollback) {
  parsed.media = std::move(media.map);
  parsed.media_dir = media_dir;
  parsed.left_out_media = std::move(media.left_out);
  parsed.created_media = std::move(rollback);
}

Result<ParsedApkg> with_media(ParsedApkg parsed, const ZipArchive& zip, const std::string& media_dir,
                              ImportProgressSink* progress, const MediaUse& use) {
  MediaPlacement placement;
  auto extracted = extract_media(zip, media_dir, parsed.result, progress, &placement, {}, kMaxMediaTotalBytes, &use);
  auto rollback = std::make_shared<MediaRollback>(std::move(placement));
  if (!extracted) return fail(extracted.error());
  take_media(parsed, media_dir, std::move(*extracted), std::move(rollback));
  return parsed;
}

// The media copied on a thread of their own, from a second handle on the
// archive (libzip handles are not shared across threads), while the calling
// thread reads the collection. (The other way round the parse alone was
// faster, but the whole import measured slower: the collection's lists then
// live in the second thread's memory.) The media's progress waits in a relay until finish() passes it on after the
// collection's. Until finish() has handed the result over, the copy counts
// as abandoned: the thread is stopped and joined, and every file and
// directory it made is removed again.
class MediaAlongside {
 public:
  MediaAlongside(ZipArchive archive, std::string media_dir, bool with_progress, const MediaUse& use)
      : archive_(std::move(archive)),
        media_dir_(std::move(media_dir)),
        with_progress_(with_progress),
        use_(use),
        thread_([this](std::stop_token stop) { run(stop); }) {}
  MediaAlongside(const MediaAlongside&) = delete;
  MediaAlongside& operator=(const MediaAlongside&) = delete;

  ~MediaAlongside() {
    if (finished_) return;
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
    placement_.undo();
  }

  // Waits for the media, passing their progress on to `progress` on this
  // thread, and adds their count and errors to `result`.
  Result<ExtractedMedia> finish(ImportResult& result, ImportProgressSink* progress) {
    if (progress) relay_.forward_until_closed(*progress);
    thread_.join();
    if (!media_) return std::move(media_);  // the destructor takes the files back
    finished_ = true;
    result.media_extracted += result_.media_extracted;
    result.errors.insert(result.errors.end(), result_.errors.begin(), result_.errors.end());
    return std::move(media_);
  }

  // What the copy made, to be taken back unless the import completes.
  SharedMediaRollback rollback() { return std::make_shared<MediaRollback>(std::move(placement_)); }

 private:
  void run(std::stop_token stop) {
    media_ = extract_media(archive_, media_dir_, result_, with_progress_ ? &relay_ : nullptr, &placement_, stop,
                           kMaxMediaTotalBytes, &use_);
    relay_.close();
  }

  ZipArchive archive_;
  std::string media_dir_;
  bool with_progress_;
  const MediaUse& use_;
  ProgressRelay relay_;
  ImportResult result_;
  MediaPlacement placement_;
  Result<ExtractedMedia> media_;
  bool finished_ = false;
  std::jthread thread_;  // last: it starts once everything it uses exists
};

}  // namespace

std::optional<int> collection_entry_rank(std::string_view name) {
  if (name == "collection.anki21b") return 0;
  if (name == "collection.anki21") return 1;
  if (name == "collection.anki2") return 2;
  if (name.size() >= 8 && name.ends_with(".anki21b")) return 3;
  if (name.ends_with(".anki21")) return 4;
  if (name.size() >= 6 && name.ends_with(".anki2")) return 5;
  return std::nullopt;
}

Result<ParsedApkg> parse_apkg(const std::string& path, const std::string& media_dir, ImportProgressSink* progress,
                              const CivilDate& today) {
  return parse_apkg(path, media_dir, progress, MediaExtraction::Automatic, today);
}

Result<ParsedApkg> parse_apkg(const std::string& path, const std::string& media_dir, ImportProgressSink* progress,
                              MediaExtraction media, const CivilDate& today) {
  int probe = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (probe < 0) return fail(TravikError::internal(fmt::format("Failed to open file: {}", std::strerror(errno))));
  close(probe);
  auto zip = ZipArchive::open_file(path);
  if (!zip) return fail(TravikError::internal(fmt::format("Failed to open ZIP: {}", zip.error())));
  report_progress(progress, "Opening archive", 0, 1, 0);

  std::uint64_t count = zip->entry_count();
  if (count > kMaxApkgEntries) {
    return fail(TravikError::invalid_input(
        fmt::format("Invalid .apkg file: too many archive entries ({}, max {})", count, kMaxApkgEntries)));
  }
  if (auto disjoint = zip->check_entries_disjoint(); !disjoint) {
    // Shared data is a bomb; an entry claiming more than the file holds is a damaged or forged archive.
    bool shared = disjoint.error() == kSharedEntriesFault;
    return fail(TravikError::invalid_input(
        fmt::format("Invalid .apkg file: {}{}", disjoint.error(), shared ? " (possible decompression bomb)" : "")));
  }
  auto chosen = choose_collection_entry(*zip, count);
  if (!chosen) return fail(chosen.error());

  bool alongside = media == MediaExtraction::Alongside ||
                   (media == MediaExtraction::Automatic && count >= kMinEntriesForSecondThread);
  std::optional<MediaUse> use;
  std::optional<MediaAlongside> media_thread;
  // The media are copied once the notes are read, while the rest of the
  // collection is; without a second handle they simply come after it.
  auto notes_read = [&](const ParsedApkg& read) {
    use.emplace(MediaUse::of_notes(read.notes, read.collection));
    if (!alongside) return;
    if (auto again = zip->open_again()) media_thread.emplace(std::move(*again), media_dir, progress != nullptr, *use);
  };
  // A failing collection is the error to report; media copied alongside are
  // taken back when media_thread goes.
  auto parsed = read_collection(*zip, *chosen, progress, notes_read, today);
  if (!parsed) return fail(parsed.error());
  if (!media_thread) return with_media(std::move(*parsed), *zip, media_dir, progress, *use);
  auto extracted = media_thread->finish(parsed->result, progress);
  if (!extracted) return fail(extracted.error());
  take_media(*parsed, media_dir, std::move(*extracted), media_thread->rollback());
  return parsed;
}

}  // namespace travik::packages
