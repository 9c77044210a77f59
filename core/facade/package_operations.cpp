// Anki import (with the import-format plugin path) and export, the deck
// archive and share codes, and the database backup. The hook registry's lock
// and the database mutex are never held together; packages and codes are
// read before the database mutex is taken, an archive under it (its media
// stream into the media directory as it is read).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/facade/registry_step.h"
#include "core/facade/travik_database.h"
#include "core/packages/services/export_service.h"
#include "core/packages/services/import_service.h"
#include "core/packages/services/sharing_service.h"
#include "core/packages/share_code.h"
#include "core/packages/utf8_text.h"
#include "core/plugins/hook_type.h"
#include "core/store/types/bounded_json.h"
#include "core/sync/backup.h"

namespace travik::facade {

namespace {

// What is kept of a plugin's answer. deck_name stays empty when the answer gives none, while cards
// holds at least one entry, since read_plugin_answer refuses an answer without cards.
struct PluginImport {
  std::string deck_name;
  std::vector<packages::PluginCard> cards;
};

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a bare cast would give a
// negative count.
int32_t count32(uint64_t count) {
  return static_cast<int32_t>(std::min<uint64_t>(count, std::numeric_limits<int32_t>::max()));
}

// The text after the file name's last dot; empty without one, for a hidden
// file's leading dot, and when the extension is not UTF-8.
std::string extension_of(const std::string& file_path) {
  // The path library returns the extension with its dot, so "set.tar.gz" gives ".gz" and then
  // "gz". A name ending in a dot gives "." and then an empty text.
  std::string extension = std::filesystem::path(file_path).extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  return packages::is_valid_utf8(extension) ? extension : std::string();
}

// A file that cannot be opened gives none, while an empty file gives an empty vector, which
// import_apkg still offers to the plugins.
std::optional<std::vector<uint8_t>> read_whole_file(const std::string& file_path) {
  std::ifstream in(file_path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The deck name and the cards of a plugin's answer; none when it is not
// JSON or yields no card (the Anki reader then gets the file).
std::optional<PluginImport> read_plugin_answer(const std::string& answer) {
  // Broken JSON comes back as a discarded value, not as an exception, so it has to be tested
  // before any lookup. An exception here would leave import_apkg without trying the Anki reader.
  nlohmann::json json = parse_bounded_json_or_discarded(answer);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  PluginImport import;
  // The name is optional: when it is missing or not a string, the cards are still used and
  // deck_name stays empty.
  if (auto name = json.find("deck_name"); name != json.end() && name->is_string()) {
    import.deck_name = name->get<std::string>();
  }
  auto cards = json.find("cards");
  if (cards == json.end() || !cards->is_array()) return std::nullopt;
  // Elements are judged one by one, and a bad one is dropped without failing the rest. From
  // [{"front":"A"}, {"back":"B"}, 7] one card remains, with front "A" and an empty back.
  for (const auto& element : *cards) {
    if (!element.is_object()) continue;
    auto front = element.find("front");
    if (front == element.end() || !front->is_string()) continue;
    auto back = element.find("back");
    import.cards.push_back(
        {front->get<std::string>(), back != element.end() && back->is_string() ? back->get<std::string>() : ""});
  }
  // Tested after the filtering, so a list whose elements were all dropped counts as no answer,
  // just like an empty list.
  if (import.cards.empty()) return std::nullopt;
  return import;
}

}  // namespace

std::vector<FfiImportWarning> to_ffi(const std::vector<packages::ImportWarning>& warnings) {
  std::vector<FfiImportWarning> out;
  out.reserve(warnings.size());
  for (const auto& warning : warnings) {
    out.push_back(std::visit(
        [](const auto& w) -> FfiImportWarning {
          using W = std::decay_t<decltype(w)>;
          namespace in = packages::import_warning;
          namespace ffi = ffi_import_warning;
          // The branches are chosen at compile time for each alternative of the variant. The
          // static_assert in the last one makes a newly added warning type a compile error until
          // it is mapped here, instead of letting it pass as NameCut.
          if constexpr (std::is_same_v<W, in::HtmlNormalized>) {
            return ffi::HtmlNormalized{w.card_id, w.original_field, w.reason, w.card_front};
          } else if constexpr (std::is_same_v<W, in::UnknownNoteType>) {
            return ffi::UnknownNoteType{w.mid, w.fallback_used};
          } else if constexpr (std::is_same_v<W, in::MediaReferenceUnresolved>) {
            return ffi::MediaReferenceUnresolved{w.card_id, w.media_name, w.reason, w.card_ids, w.card_fronts};
          } else if constexpr (std::is_same_v<W, in::InvalidRevlogTimestamp>) {
            return ffi::InvalidRevlogTimestamp{w.revlog_id, w.parsed_year};
          } else if constexpr (std::is_same_v<W, in::ImageOcclusionFieldUnknown>) {
            return ffi::ImageOcclusionFieldUnknown{w.card_id, w.field_name, w.card_front};
          } else {
            static_assert(std::is_same_v<W, in::NameCut>);
            return ffi::NameCut{w.what, w.kept_start};
          }
        },
        warning));
  }
  return out;
}

// Each 64-bit count goes through count32, so a huge import shows the int32_t maximum at worst. The
// number of decks is taken from the deck list itself and so agrees with the entries copied below.
FfiImportResult to_ffi(const packages::ImportResult& result) {
  FfiImportResult out;
  out.decks_imported = count32(result.decks.size());
  out.cards_imported = count32(result.cards_imported);
  out.cards_failed = count32(result.cards_failed);
  out.media_extracted = count32(result.media_extracted);
  out.source_cards = count32(result.source_cards);
  out.reviews_imported = count32(result.reviews_imported);
  out.reviews_skipped = count32(result.reviews_skipped);
  out.tags_imported = count32(result.tags_imported);
  out.note_types_preserved = count32(result.note_types_preserved);
  out.errors = result.errors;
  out.warnings = to_ffi(result.warnings);
  for (const auto& deck : result.decks) out.decks.push_back({deck.deck_id, deck.name, deck.card_count});
  out.repeated_deck_names = result.repeated_deck_names;
  return out;
}

// Tries the plugins first, then the Anki reader, stores the cards by whichever path gave them, and
// last tells the listening plugins. Only the parsing and storing of the chosen path can make the
// import fail.
FfiResult<FfiImportResult> TravikDatabase::import_apkg(const std::string& file_path, const std::string& user_id) {
  // The plugin path: a listening plugin may turn the file into cards. A
  // poisoned registry, no listener, an unreadable file or no answer all
  // leave the file to the Anki reader.
  auto answer = read_registry([&](const plugins::HookRegistry& registry) -> std::optional<std::string> {
    // Asked first so that the file, which may be large, is not read into memory when no plugin
    // would look at it.
    if (registry.count_for(plugins::HookType::OnImportFormat) == 0) return std::nullopt;
    auto bytes = read_whole_file(file_path);
    if (!bytes) return std::nullopt;
    auto output = registry.filter_import_format(extension_of(file_path), *bytes);
    // Two layers are tested: the call may have failed, or it may have succeeded without an answer.
    // Both mean that no plugin took the file.
    if (!output || !*output) return std::nullopt;
    return std::move(**output);
  });
  // Called once read_registry has returned, because it takes the registry lock again and then the
  // database mutex. It stores the stops the registry noted while the filter ran, even if the
  // import fails later.
  keep_plugin_stops();
  std::optional<PluginImport> plugin_import;
  // The outer test covers the registry lock, the inner one whether a plugin answered. An answer
  // that cannot be used leaves plugin_import empty and so leads to the Anki reader as well.
  if (answer && *answer) plugin_import = read_plugin_answer(**answer);

  FfiResult<FfiImportResult> imported;
  if (plugin_import) {
    imported = with_store([&](store::Connection conn) -> FfiResult<FfiImportResult> {
      auto result = packages::ImportService(conn).persist_plugin_cards(user_id, plugin_import->deck_name,
                                                                       plugin_import->cards, clock().utc_now());
      if (!result) return ffi_fail(FfiError::from(result.error()));
      return to_ffi(*result);
    });
  } else {
    // Read once for both steps: the parser gets its date and the store the full time, so the two
    // agree even when the import runs past midnight.
    const CivilDateTime now = clock().utc_now();
    auto parsed = packages::ImportService::parse_apkg(file_path, media_dir_, nullptr, now.date);
    if (!parsed) return ffi_fail(FfiError::from(parsed.error()));
    imported = with_store([&](store::Connection conn) -> FfiResult<FfiImportResult> {
      // The parsed package is moved into the store call and must not be used after it.
      auto result = packages::ImportService(conn).persist_apkg(std::move(*parsed), user_id, nullptr, now);
      if (!result) return ffi_fail(FfiError::from(result.error()));
      return to_ffi(*result);
    });
  }
  // A failed import ends here, so the plugins are told only of imports that were stored.
  if (!imported) return imported;

  // The tap's outcome never changes the result: the import is stored.
  auto imported_tap = read_registry([&](const plugins::HookRegistry& registry) {
    // Without a listener the payload is not even built.
    if (registry.count_for(plugins::HookType::OnCardsImported) == 0) return;
    // Plugins get these three counts and nothing of the cards' contents, for example
    // {"cards_failed":1,"cards_imported":40,"decks_imported":2}.
    nlohmann::json payload = {{"decks_imported", imported->decks_imported},
                              {"cards_imported", imported->cards_imported},
                              {"cards_failed", imported->cards_failed}};
    registry.tap_cards_imported(payload.dump());
  });
  report_registry_step(imported_tap, "cards-imported tap");
  // Needed a second time because the tap ran plugins after the first call, and a limit may have
  // stopped one of them.
  keep_plugin_stops();
  return imported;
}

// The export runs inside with_store from start to end, so other store operations wait until it is
// done.
FfiResult<std::string> TravikDatabase::export_apkg(const std::string& deck_id) {
  return with_store([&](store::Connection conn) {
    return lift(packages::ExportService(conn).export_apkg(deck_id, media_dir_, clock().utc_now()));
  });
}

FfiResult<std::string> TravikDatabase::share_export_file(const std::string& deck_id, bool include_scheduling) {
  return with_store([&](store::Connection conn) {
    return lift(
        packages::SharingService(conn).export_travik_file(deck_id, media_dir_, include_scheduling, clock().utc_now()));
  });
}

FfiResult<FfiShareExportResult> TravikDatabase::share_export_archive(const std::string& deck_id,
                                                                     bool include_scheduling) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiShareExportResult> {
    auto archive =
        packages::SharingService(conn).export_archive(deck_id, media_dir_, include_scheduling, clock().utc_now());
    if (!archive) return ffi_fail(FfiError::from(archive.error()));
    // The bytes are moved, not copied, as an archive with media can be large.
    return FfiShareExportResult{std::move(archive->bytes), count32(archive->card_count)};
  });
}

FfiResult<FfiShareResult> TravikDatabase::share_generate_code(const std::string& deck_id, bool include_scheduling) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiShareResult> {
    auto code = packages::SharingService(conn).generate_share_code(deck_id, include_scheduling);
    if (!code) return ffi_fail(FfiError::from(code.error()));
    return FfiShareResult{std::move(code->share_code), code->fits_in_qr};
  });
}

FfiResult<FfiShareImportResult> TravikDatabase::share_import_code(const std::string& code, const std::string& user_id) {
  // A code that cannot be decoded is refused here, before the store is touched.
  auto payload = packages::decode_share_code(code);
  if (!payload) return ffi_fail(FfiError::from(payload.error()));
  return with_store([&](store::Connection conn) -> FfiResult<FfiShareImportResult> {
    auto imported = packages::SharingService(conn).import_payload(*payload, user_id, clock().utc_now());
    if (!imported) return ffi_fail(FfiError::from(imported.error()));
    return FfiShareImportResult{std::move(imported->deck_id), std::move(imported->deck_name),
                                count32(imported->card_count), to_ffi(imported->warnings)};
  });
}

FfiResult<FfiShareImportResult> TravikDatabase::share_import_file(const std::string& file_bytes,
                                                                  const std::string& user_id) {
  // Read once, under the lock like every sharing operation: the media stream
  // into the media directory as the archive is read, and the same reading
  // gives the reply.
  return with_store([&](store::Connection conn) -> FfiResult<FfiShareImportResult> {
    auto imported = packages::SharingService(conn).import_archive(file_bytes, user_id, media_dir_, clock().utc_now());
    if (!imported) return ffi_fail(FfiError::from(imported.error()));
    return FfiShareImportResult{std::move(imported->deck_id), std::move(imported->deck_name),
                                count32(imported->card_count), to_ffi(imported->warnings)};
  });
}

// The copy is made through the store's own connection with the database mutex held, so no other
// facade operation can write through it meanwhile. Those operations wait for as long as the backup
// takes.
FfiResult<void> TravikDatabase::backup_database(const std::string& target_path) {
  return with_store([&](store::Connection conn) { return lift(sync::identity::backup_database(conn, target_path)); });
}

}  // namespace travik::facade
