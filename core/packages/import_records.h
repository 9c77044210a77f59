// What the steps of an Anki import hand to each other: the result record,
// its warnings, progress events and the progress sink.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace travik::packages {

struct ImportedDeck {
  std::string deck_id;
  std::string name;
  std::int32_t card_count = 0;
  bool operator==(const ImportedDeck&) const = default;
};

// Why a media file a card names did not reach the media folder.
enum class MediaLeftOut : std::uint8_t {
  NotInFile,           // the deck file does not hold it
  TooLarge,            // over the most one file may hold
  LargerThanDeclared,  // its entry held more bytes than it declared
  OverBudget,          // past what all the media of a file of its size may take together
  Damaged,             // its entry could not be read (corrupt, encrypted, a link)
  UnusableName,        // its name cannot be a file name
  NotSaved,            // writing it to the media folder failed
};

// A media file of a deck file that was not copied, by the name the file
// gives it.
struct LeftOutFile {
  std::string name;
  MediaLeftOut reason = MediaLeftOut::NotInFile;
  bool operator==(const LeftOutFile&) const = default;
};

namespace import_warning {
struct HtmlNormalized {
  std::string card_id;
  std::string original_field;
  std::string reason;
  std::string card_front;  // the start of the card's front as stored; empty when it got none
  bool operator==(const HtmlNormalized&) const = default;
};
struct UnknownNoteType {
  std::int64_t mid = 0;
  bool fallback_used = false;
  bool operator==(const UnknownNoteType&) const = default;
};
// One media file that imported cards name and the import left out.
struct MediaReferenceUnresolved {
  std::string card_id;  // the first imported card that names it
  std::string media_name;
  MediaLeftOut reason = MediaLeftOut::NotInFile;
  // Every imported card that names it, the first included, in import order.
  std::vector<std::string> card_ids;
  // The starts of the fronts of the first few of them as stored (empty for a
  // card whose front is no text, an image occlusion's).
  std::vector<std::string> card_fronts;
  bool operator==(const MediaReferenceUnresolved&) const = default;
};
struct InvalidRevlogTimestamp {
  std::int64_t revlog_id = 0;
  std::int32_t parsed_year = 0;
  bool operator==(const InvalidRevlogTimestamp&) const = default;
};
struct ImageOcclusionFieldUnknown {
  std::string card_id;
  std::string field_name;
  std::string card_front;  // as in HtmlNormalized
  bool operator==(const ImageOcclusionFieldUnknown&) const = default;
};
// A name from the package longer than the store keeps was cut.
struct NameCut {
  std::string what;        // "deck name", "tag name" or "note type name"
  std::string kept_start;  // the first characters of the name as kept, a few dozen at most
  bool operator==(const NameCut&) const = default;
};
}  // namespace import_warning

using ImportWarning = std::variant<import_warning::HtmlNormalized, import_warning::UnknownNoteType,
                                   import_warning::MediaReferenceUnresolved, import_warning::InvalidRevlogTimestamp,
                                   import_warning::ImageOcclusionFieldUnknown, import_warning::NameCut>;

struct ImportResult {
  std::vector<ImportedDeck> decks;
  std::vector<std::string> errors;
  std::vector<ImportWarning> warnings;
  std::uint32_t cards_imported = 0;
  // The package's own cards behind the imported ones: one imported card
  // stands for every card of its note (a reverse card, other cloze numbers).
  std::uint32_t source_cards = 0;
  std::uint32_t cards_failed = 0;
  std::uint32_t media_extracted = 0;
  std::uint32_t reviews_imported = 0;
  std::uint32_t reviews_skipped = 0;
  std::uint32_t tags_imported = 0;
  std::uint32_t note_types_preserved = 0;  // the package's note types the import kept (new or reused)
  // Names of created decks the user already had one of before (a package
  // imported again makes second decks); only the top of each such chain.
  std::vector<std::string> repeated_deck_names;
};

struct ImportProgress {
  std::string message;
  std::uint32_t current = 0;
  std::uint32_t total = 0;
  std::uint8_t phase = 0;
};

// Called synchronously on the importing thread; borrowed for one step.
class ImportProgressSink {
 public:
  virtual ~ImportProgressSink() = default;
  virtual void report(const ImportProgress& progress) = 0;
};

}  // namespace travik::packages
