// The few core operations the card editor uses. The application passes the
// facade behind it (FacadeCardEditorStore); tests pass a fake. Every call
// may run on a worker thread, so an implementation must be callable from
// any thread. Failures carry the text the user sees.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "card_editor/logic/card_draft.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::card_editor {

template <class T>
using StoreResult = std::expected<T, std::string>;

struct EditorNoteType {
  std::string id;
  std::string name;
  std::vector<std::string> fields;  // field names in order; empty when its fields do not parse
  bool is_cloze = false;            // the stored kind: makes cloze cards
};

// What the sheet loads once it opens.
struct EditorSetup {
  std::vector<EditorNoteType> note_types;  // the user's, in the store's order; empty on failure
  std::vector<std::string> tag_names;      // the user's tag names; empty on failure
  // One line per read that failed, "<operation> failed: <why>", for the log.
  std::vector<std::string> failures;
};

// A stored card as the sheet edits it.
struct StoredCard {
  std::string id;
  std::string front;  // stored front, CSS block included
  std::string back;
  std::string card_type;  // "basic", "cloze" or "image_occlusion"
  std::vector<std::string> tags;
};

// One save: a new card when `card_id` is empty, else an update of that card
// (its card type stays). The tags become exactly `tags`: missing tags are
// created for `user_id`, tags in `stored_tags` but not in `tags` removed.
struct CardSave {
  std::string user_id;
  std::string card_id;
  std::string deck_id;
  ::travik::card_editor::CardTexts texts;
  std::vector<std::string> tags;
  std::vector<std::string> stored_tags;
};

// `card_id` is set as soon as the card is stored, also when a later step
// (its tags) failed and `error` tells why; empty when nothing was stored.
struct CardSaveOutcome {
  std::string card_id;
  std::optional<std::string> error;
};

inline constexpr const char* kNoDatabaseMessage = app::kDatabaseNotInitialized;

// Why a region proposal brought nothing back: no database is open, or the
// AI call failed (`text` says how; it never holds a key).
struct ProposalFailure {
  bool no_database = false;
  std::string text;
};

class CardEditorStore {
 public:
  virtual ~CardEditorStore() = default;

  // Note types and tag names of `user_id`, the built-in note types made
  // first when the user has none; a list that fails to load is left empty
  // (the sheet works without them) and its failure listed in `failures`.
  // Fails only without a database.
  virtual StoreResult<EditorSetup> load_setup(const std::string& user_id) = 0;
  virtual StoreResult<StoredCard> load_card(const std::string& card_id) = 0;
  virtual CardSaveOutcome save_card(const CardSave& save) = 0;
  // Writes an image into the media directory under a fresh name with
  // `extension` and returns its reference, "/media/<name>". Nothing is left
  // behind on failure.
  virtual StoreResult<std::string> store_media(const std::vector<unsigned char>& bytes,
                                               const std::string& extension) = 0;
  // Creates one card (occlusion cards); returns its id.
  virtual StoreResult<std::string> create_card(const std::string& deck_id,
                                               const ::travik::card_editor::CardTexts& texts) = 0;
  // Boxes a vision model proposes for a diagram: `jpeg_base64` is the picture
  // it looks at, `width` x `height` the staged image's size in pixels, which
  // the boxes are measured in. Answers the core's JSON text, an array of
  // {"x","y","width","height","label"}. Blocks for the whole request.
  virtual std::expected<std::string, ProposalFailure> propose_occlusion_regions(const std::string& jpeg_base64,
                                                                                double width, double height) = 0;
};

}  // namespace travik::features::card_editor
