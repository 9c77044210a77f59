// The store side of deck exchange: a deck as a .travik archive or a share
// code, and either of them back into a new top-level deck.
#pragma once

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/packages/import_records.h"
#include "core/packages/share_payload.h"
#include "core/packages/travik_archive.h"
#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"
#include "core/store/types/error.h"

namespace travik::packages {

class MediaMentions;

inline constexpr const char* kTravikFormatVersion = "1.0";

// A deck made from a share code or an archive.
struct ImportedArchive {
  std::string deck_id;
  std::string deck_name;  // as stored: without hidden characters, cut to the name limit
  std::size_t card_count = 0;
  // The deck and tag names that were cut, in the order met; then, for an
  // archive, the media files its cards name that are not in the media
  // folder (MediaReferenceUnresolved).
  std::vector<ImportWarning> warnings;
};

// A deck written as a .travik archive.
struct ExportedArchive {
  std::string bytes;           // the file's bytes
  std::size_t card_count = 0;  // the cards the archive holds, the subdecks' included
};

struct ShareCodeResult {
  std::string share_code;
  bool fits_in_qr = false;
};

class SharingService {
 public:
  explicit SharingService(store::Connection conn) : conn_(conn) {}

  // The deck's cards and those of its subdecks (the deck's own first, then
  // each subdeck's, subdecks by name) with their tags, with the scheduling
  // values only when asked, and the media files their images name. Unknown
  // deck: NotFound "Deck". The archive is stamped with `now` (UTC).
  Result<std::string> export_travik_file(const std::string& deck_id, const std::filesystem::path& media_dir,
                                         bool include_scheduling, const CivilDateTime& now) const;

  // The same, also giving the number of cards written.
  Result<ExportedArchive> export_archive(const std::string& deck_id, const std::filesystem::path& media_dir,
                                         bool include_scheduling, const CivilDateTime& now) const;

  // The same cards (the subdecks' too) with their tags; the scheduling values only when asked,
  // as for the archive: without them every card reads as new.
  Result<ShareCodeResult> generate_share_code(const std::string& deck_id, bool include_scheduling) const;

  // The imports below create the deck and its rows at `now` (UTC).

  // Decodes the code and creates the deck. Returns the new deck's id.
  Result<std::string> import_from_share_code(std::string_view code, const std::string& user_id,
                                             const CivilDateTime& now) const;

  // Reads the archive once, streaming the media files its cards name into
  // `media_dir` (created when missing) within the bounds of
  // import_travik_file_to, and creates the deck. Media files never replace
  // a different file: one whose name is taken gets a free name, and the
  // cards' references follow it. A file no written card names is removed
  // again. When anything fails, the media files this call created are
  // removed again. Returns the new deck's id.
  Result<std::string> import_travik_file(std::string_view file_bytes, const std::string& user_id,
                                         const std::filesystem::path& media_dir, const CivilDateTime& now) const;

  // The same, also giving the deck's stored name, the archive's card count
  // and the names that were cut.
  Result<ImportedArchive> import_archive(std::string_view file_bytes, const std::string& user_id,
                                         const std::filesystem::path& media_dir, const CivilDateTime& now) const;

  // create_deck_from_share, also giving the stored name, the card count and
  // the names that were cut.
  Result<ImportedArchive> import_payload(const SharePayload& payload, const std::string& user_id,
                                         const CivilDateTime& now) const;

  // A new top-level deck with one card per shared card, in one transaction.
  // Card sides are cleaned with sanitize_shared_html; scheduling values this
  // program cannot use make a new card (reported on standard error). A card
  // with tags gets a note in the new deck carrying them. Deck and tag names
  // longer than kMaxImportedNameChars are cut (see import_payload).
  Result<std::string> create_deck_from_share(const SharePayload& payload, const std::string& user_id,
                                             const CivilDateTime& now) const;

 private:
  // `mentions`, when given, hears of every card written.
  Result<ImportedArchive> create_deck(std::string_view deck_name, const std::string& deck_description,
                                      std::span<const ShareCard> shared, const std::string& user_id,
                                      const std::map<std::string, std::string>& media_renames, MediaMentions* mentions,
                                      const CivilDateTime& now) const;

  store::Connection conn_;
};

}  // namespace travik::packages
