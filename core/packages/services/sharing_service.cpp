/*
 * Turns a stored deck into a share code or an archive, and either of these back into a new deck of
 * the given user. Both exports go through load_deck and share_cards and differ only in how the
 * result is packed. Both imports end in create_deck, which writes the deck, its cards, notes and
 * tag links in one transaction. Outside text is cut and sanitised on the way in. An archive import
 * also puts media files on disk before that transaction starts, so import_archive has to clean
 * them up itself.
 */
#include "core/packages/services/sharing_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

#include "core/packages/deck_names.h"
#include "core/packages/field_limit.h"
#include "core/packages/regex_passes.h"
#include "core/packages/share_code.h"
#include "core/packages/services/card_writes.h"
#include "core/packages/services/deck_chain.h"
#include "core/packages/services/deferred_card_index.h"
#include "core/packages/services/fresh_card_writes.h"
#include "core/packages/services/card_front_start.h"
#include "core/packages/services/imported_schedule.h"
#include "core/packages/services/media_mentions.h"
#include "core/packages/services/scoped_pragma.h"
#include "core/packages/services/shared_html.h"
#include "core/packages/services/shared_media.h"
#include "core/packages/services/shared_tags.h"
#include "core/packages/services/sorted_ids.h"
#include "core/packages/services/store_transaction.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/types/calendar.h"
#include "core/store/types/media_references.h"
#include "core/store/types/uuid.h"

namespace travik::packages {

namespace {

struct DeckWithCards {
  Deck deck;
  std::vector<Card> cards;
};

// The deck with the cards it shows: its own, then those of the decks below
// it (a parent deck of subdecks only is shared with their cards), subdecks
// by name, so the same tree always gives the same order.
Result<DeckWithCards> load_deck(store::Connection conn, const std::string& deck_id) {
  store::DeckRepo decks(conn);
  auto deck = decks.find_by_id(deck_id);
  if (!deck) return fail(deck.error());
  if (!*deck) return fail(TravikError::not_found("Deck", deck_id));
  auto tree = decks.descendant_ids(deck_id);
  if (!tree) return fail(tree.error());
  std::vector<Deck> below;
  for (const std::string& id : *tree) {
    // The deck's own id is skipped should the tree list it, or its cards would be shared twice.
    if (id == deck_id) continue;
    auto subdeck = decks.find_by_id(id);
    if (!subdeck) return fail(subdeck.error());
    // An id that no longer finds a deck is passed over, not treated as an error.
    if (*subdeck) below.push_back(std::move(**subdeck));
  }
  // The id breaks ties between subdecks of the same name, which keeps the order fixed.
  std::ranges::sort(below,
                    [](const Deck& a, const Deck& b) { return std::tie(a.name, a.id) < std::tie(b.name, b.id); });
  store::CardRepo card_repo(conn);
  // The deck's own cards come first; the loop then appends each subdeck's cards to the same
  // vector.
  auto cards = card_repo.find_by_deck(deck_id);
  if (!cards) return fail(cards.error());
  for (const Deck& subdeck : below) {
    auto more = card_repo.find_by_deck(subdeck.id);
    if (!more) return fail(more.error());
    cards->insert(cards->end(), std::make_move_iterator(more->begin()), std::make_move_iterator(more->end()));
  }
  return DeckWithCards{std::move(**deck), std::move(*cards)};
}

// Looks up the tags of all cards in bulk, then builds one share card per stored card in the same
// order. A card without an entry in the map is shared without tags.
Result<std::vector<ShareCard>> share_cards(store::Connection conn, const std::vector<Card>& cards,
                                           bool include_scheduling) {
  auto tags = card_tag_names(conn, cards);
  if (!tags) return fail(tags.error());
  std::vector<ShareCard> shared;
  shared.reserve(cards.size());
  for (const Card& card : cards) {
    auto found = tags->find(card.id);
    // The tag list is moved out of the map, which relies on each card id occurring once in
    // `cards`.
    shared.push_back(found == tags->end() ? ShareCard::from_card(card, include_scheduling)
                                          : ShareCard::from_card(card, include_scheduling, std::move(found->second)));
  }
  return shared;
}

// `position` counts from 0 and is printed from 1: position 0 is reported as card 1.
void warn(const std::string& deck_id, std::size_t position, const std::string& problem) {
  std::fprintf(stderr, "%s\n",
               fmt::format("warning: shared card {} of deck {}: {}", position + 1, deck_id, problem).c_str());
}

// Shared cards arrive with ascending ids, so their index writes stay on a
// few pages: a small cache does as well as a large one.
constexpr std::int64_t kShareImportCacheKiB = 32768;

// The name a shared deck is stored under: what is visible of it, cut to the
// name limit, or the default when nothing is visible.
std::string shared_deck_name(std::string_view given) {
  std::string name = visible_deck_name(given);
  if (name.empty()) return std::string(kDefaultImportDeckName);
  // Trimmed again after the cut, which can fall just behind a space. The result is copied because
  // the view points into the local `name`.
  return std::string(trim_unicode_space(cut_to_name_limit(name)));
}

// Compares lengths before the final trim, so losing white space alone does not count as a cut. A
// name with nothing visible is not cut either: it gets the default name without a warning.
bool deck_name_is_cut(std::string_view given) {
  std::string name = visible_deck_name(given);
  return cut_to_name_limit(name).size() < name.size();
}

// The names cut so far; a tag many cards share is warned about once.
struct NameCuts {
  std::vector<ImportWarning> warnings;
  std::set<std::string, std::less<>> cut_tags;

  // Keyed by the shortened name: two long tags that shorten to the same text give one warning.
  void tag_cut(std::string_view kept) {
    if (cut_tags.emplace(kept).second) warnings.emplace_back(name_cut_warning("tag name", kept));
  }
};

// A card's tag names as stored: visible, cut to the name limit, none empty.
std::vector<std::string> shared_tag_names(const std::vector<std::string>& given, NameCuts& cuts) {
  std::vector<std::string> names;
  for (const std::string& tag : given) {
    std::string visible = visible_deck_name(tag);
    std::string_view kept = trim_unicode_space(cut_to_name_limit(visible));
    // Both sides are trimmed before comparing, so only text lost to the limit gives a warning, not
    // white space at the ends.
    if (kept.size() < trim_unicode_space(visible).size()) cuts.tag_cut(kept);
    if (!kept.empty()) names.emplace_back(kept);
  }
  return names;
}

// Card text from outside, cut to the field limit (with a warning) and sanitised.
std::string shared_side(std::string_view text, const std::string& deck_id, std::size_t position,
                        const std::map<std::string, std::string>& media_renames) {
  // Cut before sanitising, so the cleaning passes never get more than the field limit.
  std::string_view kept = cut_to_field_limit(text);
  if (kept.size() < text.size()) warn(deck_id, position, "card text longer than 1 MiB was cut");
  // Names are replaced in the sanitised text, so the renaming works on the references as they will
  // be stored. With an empty map, as for a share code, there are no new names to apply.
  return rename_media_references(sanitize_shared_html(kept), media_renames);
}

// Builds the store record for one shared card. Text, type, ease, interval, due date, state,
// stability and difficulty come from the sender; repetitions and learning step start at 0, and
// both timestamps are the import's. An unknown type or an inconsistent schedule is replaced with a
// warning, so one odd card does not fail the import.
Card card_from_share(const ShareCard& shared, std::string id, const std::string& deck_id, const std::string& now,
                     const std::map<std::string, std::string>& media_renames, std::size_t position) {
  Card card{.id = std::move(id),
            .deck_id = deck_id,
            .front_content = shared_side(shared.front_content, deck_id, position, media_renames),
            .back_content = shared_side(shared.back_content, deck_id, position, media_renames),
            .card_type = shared.card_type,
            .ease_factor = shared.ease_factor,
            .interval = shared.interval,
            .repetitions = 0,
            .due_date = shared.due_date.empty() ? std::nullopt : std::optional<std::string>(shared.due_date),
            .note_id = std::nullopt,
            .template_index = 0,
            .card_state = shared.card_state,
            .learning_step = 0,
            .due_timestamp = std::nullopt,
            .stability = shared.stability,
            .difficulty = shared.difficulty,
            .last_review = std::nullopt,
            .created_at = now,
            .updated_at = now};
  if (!is_card_type_name(card.card_type)) {
    warn(deck_id, position, fmt::format("card type \"{}\" is unknown; imported as basic", card.card_type));
    card.card_type = "basic";
  }
  // Checked on the finished record, because the schedule fields are judged together. A problem
  // resets the schedule; the card's text is still imported.
  if (auto problem = schedule_problem(card)) {
    warn(deck_id, position, *problem + "; imported as a new card");
    reset_to_new(card);
  }
  return card;
}

// The deck's cards with their tags, one write batch at a time: a deck of
// many cards never holds all of them as store records at once. Ascending
// ids in card order: each insert lands next to the one before in the id
// indexes, and the deck lists its cards in the shared order.
// Tells `mentions` of a card written; an occlusion card's front is data,
// not text to name it by.
void mention(MediaMentions& mentions, const Card& card) {
  const std::string front = card.card_type == "image_occlusion" ? std::string() : card_front_start(card.front_content);
  mentions.card(card.id, card.front_content, card.back_content, front);
}

// Handles each batch in three steps: build the cards and their notes, insert the cards, then link
// the tags. The first failure ends the whole write, and the caller then returns without
// committing.
Status write_shared_cards(store::Connection conn, std::span<const ShareCard> shared, const Deck& deck,
                          const std::string& now, const std::map<std::string, std::string>& media_renames,
                          NameCuts& cuts, MediaMentions* mentions) {
  SharedTagWriter tag_writer(conn, deck.user_id, deck.id, now);
  // Sized for the whole deck and indexed by the card's position in `shared`, not in its batch, so
  // ids keep ascending across batches.
  const SortedIds card_ids(shared.size());
  constexpr std::size_t kBatch = store::CardRepo::kMaxCardsPerInsert;
  std::vector<Card> cards;
  std::vector<std::vector<std::string>> tags;  // tags[i] belongs to cards[i]
  for (std::size_t begin = 0; begin < shared.size(); begin += kBatch) {
    cards.clear();
    tags.clear();
    // The last batch may be short: with 5 cards and batches of 2, they start at 0, 2 and 4, and
    // the last holds one card.
    for (std::size_t i = begin; i < std::min(shared.size(), begin + kBatch); ++i) {
      cards.push_back(card_from_share(shared[i], card_ids.at(i), deck.id, now, media_renames, i));
      // Uses the card after renaming and sanitising, so the names noted are those the stored text
      // holds. `mentions` is null when no archive is being imported.
      if (mentions) mention(*mentions, cards.back());
      tags.push_back(shared_tag_names(shared[i].tags, cuts));
      // Works on the card inside the vector, because the note id it sets has to be there when
      // create_cards writes the row.
      if (auto prepared = tag_writer.prepare_note(cards.back(), tags.back()); !prepared) return prepared;
    }
    if (auto created = create_cards(conn, cards); !created) return created;
    // The links wait until the whole batch is inserted; `tags` has an entry for each card, even an
    // empty one, so the indexes match.
    for (std::size_t i = 0; i < cards.size(); ++i) {
      if (auto linked = tag_writer.link_tags(cards[i], tags[i]); !linked) return linked;
    }
  }
  return {};
}

// Removes the files the archive placed that no written card names.
void remove_unnamed_media(const std::vector<PlacedMediaFile>& placed, const std::set<std::string>& named,
                          const std::filesystem::path& media_dir) {
  std::vector<PlacedMediaFile> unnamed;
  for (const PlacedMediaFile& file : placed) {
    // A file not marked `created` stays on disk even when no card names it.
    if (file.created && !named.contains(file.stored_name)) unnamed.push_back(file);
  }
  if (!unnamed.empty()) remove_placed_media(unnamed, media_dir);
}

}  // namespace

Result<std::string> SharingService::export_travik_file(const std::string& deck_id,
                                                       const std::filesystem::path& media_dir, bool include_scheduling,
                                                       const CivilDateTime& now) const {
  auto archive = export_archive(deck_id, media_dir, include_scheduling, now);
  if (!archive) return fail(archive.error());
  return std::move(archive->bytes);
}

// Loads the deck, converts its cards, collects the media names their text references and packs it
// all into archive bytes. `now` goes to the packer as Unix seconds.
Result<ExportedArchive> SharingService::export_archive(const std::string& deck_id,
                                                       const std::filesystem::path& media_dir, bool include_scheduling,
                                                       const CivilDateTime& now) const {
  auto loaded = load_deck(conn_, deck_id);
  if (!loaded) return fail(loaded.error());
  auto cards = share_cards(conn_, loaded->cards, include_scheduling);
  if (!cards) return fail(cards.error());
  // The media names are read from loaded->cards, which share_cards only read and left whole.
  TravikExport deck{.version = kTravikFormatVersion,
                    .deck_name = loaded->deck.name,
                    .deck_description = loaded->deck.description.value_or(""),
                    .cards = std::move(*cards),
                    .media_files = collect_media_names(loaded->cards)};
  auto bytes = packages::export_travik_file(deck, media_dir, to_unix_seconds(now));
  if (!bytes) return fail(bytes.error());
  return ExportedArchive{std::move(*bytes), deck.cards.size()};
}

// Builds the same card list as the archive, but the payload has no list of media files.
Result<ShareCodeResult> SharingService::generate_share_code(const std::string& deck_id, bool include_scheduling) const {
  auto loaded = load_deck(conn_, deck_id);
  if (!loaded) return fail(loaded.error());
  auto cards = share_cards(conn_, loaded->cards, include_scheduling);
  if (!cards) return fail(cards.error());
  SharePayload payload{.deck_name = loaded->deck.name,
                       .deck_description = loaded->deck.description.value_or(""),
                       .cards = std::move(*cards)};
  // Checked before encoding, so a payload that fails the check ends here. The value it returns
  // goes to the caller with the code.
  auto fits = check_share_code_size(payload);
  if (!fits) return fail(fits.error());
  auto code = encode_share_code(payload);
  if (!code) return fail(code.error());
  return ShareCodeResult{std::move(*code), *fits};
}

Result<std::string> SharingService::import_from_share_code(std::string_view code, const std::string& user_id,
                                                           const CivilDateTime& now) const {
  auto payload = decode_share_code(code);
  if (!payload) return fail(payload.error());
  return create_deck_from_share(*payload, user_id, now);
}

Result<std::string> SharingService::import_travik_file(std::string_view file_bytes, const std::string& user_id,
                                                       const std::filesystem::path& media_dir,
                                                       const CivilDateTime& now) const {
  auto imported = import_archive(file_bytes, user_id, media_dir, now);
  if (!imported) return fail(imported.error());
  return std::move(imported->deck_id);
}

// Places the archive's media in `media_dir`, creates the deck with references renamed to the
// stored names, then removes placed files that the new cards do not name. The files are outside
// the database transaction, so each outcome of create_deck needs its own cleanup.
Result<ImportedArchive> SharingService::import_archive(std::string_view file_bytes, const std::string& user_id,
                                                       const std::filesystem::path& media_dir,
                                                       const CivilDateTime& now) const {
  std::error_code error;
  // Creates missing parent folders too; a folder that already exists is no error.
  std::filesystem::create_directories(media_dir, error);
  if (error) return fail(TravikError::internal(fmt::format("Failed to create media directory: {}", error.message())));
  // One pass over the archive: the media stream to disk as they are read.
  auto archive = import_travik_file_to(file_bytes, media_dir);
  if (!archive) return fail(archive.error());
  MediaMentions mentions(media_dir, archive->left_out);
  auto deck = create_deck(archive->deck.deck_name, archive->deck.deck_description, archive->deck.cards, user_id,
                          renamed_media(archive->media), &mentions, now);
  // The deck was not created, so the whole list of placed media is handed over for removal,
  // without asking which names the cards used.
  if (!deck) {
    remove_placed_media(archive->media, media_dir);
    return fail(deck.error());
  }
  // Runs only after the commit, when `mentions` has been told of every card. Any earlier, a file
  // named by a later card could be removed.
  remove_unnamed_media(archive->media, mentions.named(), media_dir);
  // Media warnings follow the name warnings that create_deck has already put in the result.
  std::ranges::move(mentions.warnings(), std::back_inserter(deck->warnings));
  return deck;
}

// Imports cards that come without files: no renames, and null for `mentions`, so no media names
// are noted.
Result<ImportedArchive> SharingService::import_payload(const SharePayload& payload, const std::string& user_id,
                                                       const CivilDateTime& now) const {
  return create_deck(payload.deck_name, payload.deck_description, payload.cards, user_id, {}, nullptr, now);
}

Result<std::string> SharingService::create_deck_from_share(const SharePayload& payload, const std::string& user_id,
                                                           const CivilDateTime& now) const {
  auto imported = import_payload(payload, user_id, now);
  if (!imported) return fail(imported.error());
  return std::move(imported->deck_id);
}

// Writes the whole deck in one transaction, with the card index deferred and fresh card writes
// switched on around the inserts. An error before the commit returns at once, with the deck
// uncommitted.
Result<ImportedArchive> SharingService::create_deck(std::string_view deck_name, const std::string& deck_description,
                                                    std::span<const ShareCard> shared, const std::string& user_id,
                                                    const std::map<std::string, std::string>& media_renames,
                                                    MediaMentions* mentions, const CivilDateTime& now_utc) const {
  // One time text serves the deck, its cards and their notes, so they all carry the same creation
  // time.
  const std::string now = format_canonical(now_utc);
  Deck deck{.id = new_uuid_v4(),
            .user_id = user_id,
            .name = shared_deck_name(deck_name),
            .description = deck_description,
            .share_code = std::nullopt,
            .parent_id = std::nullopt,
            .created_at = now,
            .updated_at = now};
  NameCuts cuts;
  if (deck_name_is_cut(deck_name)) cuts.warnings.emplace_back(name_cut_warning("deck name", deck.name));
  // Comes before the transaction because the temporary store cannot be changed inside one. Locals
  // are destroyed in reverse order, so the old settings are also put back after `transaction` is
  // gone.
  BulkWriteSettings settings = bulk_write_settings(conn_, kShareImportCacheKiB);
  auto transaction = begin_import_transaction(conn_);
  if (!transaction) return fail(transaction.error());
  // The deck row goes in first, since the notes and cards written below carry its id.
  if (auto created = store::DeckRepo(conn_).create(deck); !created) return fail(created.error());
  auto search_index = DeferredCardIndex::begin(conn_);
  if (!search_index) return fail(search_index.error());
  auto fresh_cards = begin_fresh_card_writes(conn_);
  if (!fresh_cards) return fail(fresh_cards.error());
  if (auto written = write_shared_cards(conn_, shared, deck, now, media_renames, cuts, mentions); !written) {
    return fail(written.error());
  }
  // The two bulk-write helpers are ended in the reverse order of their start, and both before the
  // commit, so that their work is committed together with the cards.
  if (auto restored = fresh_cards->restore(); !restored) return fail(restored.error());
  if (auto indexed = search_index->finish(); !indexed) return fail(indexed.error());
  if (auto committed = commit_import_transaction(*transaction); !committed) return fail(committed.error());
  // shared.size() is the number of cards written, since a single failed card would have ended the
  // import above.
  return ImportedArchive{std::move(deck.id), std::move(deck.name), shared.size(), std::move(cuts.warnings)};
}

}  // namespace travik::packages
