/*
 * Carries the card editor's reads and writes to the database facade, fetching the open database
 * through `core_` anew in each public call and answering with an error when there is none. Saving
 * writes the card's texts first and its tags second, because tagging needs the card's id. These
 * are separate facade calls, so a failure part-way does not undo the earlier ones here.
 */
#include "facade_card_editor_store.h"

#include <QDir>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>

#include "card_editor/logic/note_type_fields.h"

namespace travik::features::card_editor {
namespace {

using facade::FfiCardType;

std::string card_type_text(FfiCardType type) {
  switch (type) {
    case FfiCardType::Cloze: return "cloze";
    case FfiCardType::ImageOcclusion: return "image_occlusion";
    case FfiCardType::Basic: break;
  }
  return "basic";
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The id of the user's tag `name` (the store matches tag names ignoring
// ASCII case), created when missing.
StoreResult<std::string> tag_id(facade::TravikDatabase& db, const std::string& user_id, const std::string& name) {
  const auto tag = db.create_tag(user_id, name);
  if (!tag) return std::unexpected(tag.error().display());
  return tag->id;
}

// Makes the card's tags exactly `save.tags`: each is linked (linking twice
// is harmless), and each formerly stored tag that none of them names is
// unlinked. Compared by tag id, since the store folds names' case.
std::optional<std::string> apply_tags(facade::TravikDatabase& db, const CardSave& save, const std::string& card_id) {
  // A card with no tags before or after leaves here, before a note is ensured for it or the tag
  // list is read.
  if (save.tags.empty() && save.stored_tags.empty()) return std::nullopt;
  if (const auto note = db.ensure_card_note(card_id, save.user_id); !note) return note.error().display();
  std::vector<std::string> wanted;
  for (const auto& name : save.tags) {
    const auto id = tag_id(db, save.user_id, name);
    if (!id) return id.error();
    // Links come before unlinks, and the first error ends the work: if the second of two tags
    // fails, the first stays linked and nothing has been removed.
    if (const auto tagged = db.bulk_tag_cards({card_id}, *id); !tagged) return tagged.error().display();
    wanted.push_back(*id);
  }
  const auto existing = db.get_tags(save.user_id);
  if (!existing) return existing.error().display();
  for (const auto& tag : *existing) {
    // A tag not named in `stored_tags` is left alone, so one linked elsewhere since loading stays.
    // With "Verb" stored and "verb" saved, create_tag gives the same id, `wanted` holds it and the
    // link survives; comparing names would remove it.
    if (!contains(save.stored_tags, tag.name) || contains(wanted, tag.id)) continue;
    if (const auto removed = db.bulk_remove_tag({card_id}, tag.id); !removed) return removed.error().display();
  }
  return std::nullopt;
}

}  // namespace

StoreResult<EditorSetup> FacadeCardEditorStore::load_setup(const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabaseMessage);
  EditorSetup setup;
  // Failures are collected, not returned, so an unreadable tag list still leaves the note types
  // usable and the reverse; only a missing database fails the setup.
  const auto failed = [&setup](const char* operation, const facade::FfiError& error) {
    setup.failures.push_back(std::string(operation) + " failed: " + error.display());
  };
  // Without them the picker would offer only imported types; should making
  // them fail, the sheet still offers what is there.
  if (const auto made = db->ensure_builtin_note_types(user_id); !made)
    failed("ensure_builtin_note_types", made.error());
  if (const auto types = db->get_note_types(user_id)) {
    for (const auto& type : *types)
      setup.note_types.push_back(
          {type.id, type.name, ::travik::card_editor::note_type_field_names(type.fields_json), type.is_cloze});
  } else {
    failed("get_note_types", types.error());
  }
  if (const auto tags = db->get_tags(user_id)) {
    for (const auto& tag : *tags) setup.tag_names.push_back(tag.name);
  } else {
    failed("get_tags", tags.error());
  }
  return setup;
}

StoreResult<StoredCard> FacadeCardEditorStore::load_card(const std::string& card_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabaseMessage);
  const auto card = db->get_card(card_id);
  if (!card) return std::unexpected(card.error().display());
  const auto tags = db->get_card_tags(card_id);
  // A failed tag read fails the whole load: apply_tags removes only tags it is told were stored,
  // so an incomplete list would leave some impossible to remove.
  if (!tags) return std::unexpected(tags.error().display());
  StoredCard stored{card->id, card->front_content, card->back_content, card_type_text(card->card_type), {}};
  for (const auto& tag : *tags) stored.tags.push_back(tag.name);
  return stored;
}

CardSaveOutcome FacadeCardEditorStore::save_card(const CardSave& save) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return {"", kNoDatabaseMessage};
  std::string card_id = save.card_id;
  if (card_id.empty()) {
    const auto created = db->create_card(save.deck_id, save.texts.front, save.texts.back, save.texts.card_type);
    if (!created) return {"", created.error().display()};
    card_id = created->id;
  } else {
    const auto updated = db->update_card(card_id, save.texts.front, save.texts.back);
    if (!updated) return {"", updated.error().display()};
  }
  // A tag error travels with the card's id, so a retry that passes the id back updates this card,
  // where an empty id would create a second one. An empty id in the outcome means the card's own
  // write did not succeed.
  return {card_id, apply_tags(*db, save, card_id)};
}

StoreResult<std::string> FacadeCardEditorStore::store_media(const std::vector<unsigned char>& bytes,
                                                            const std::string& extension) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabaseMessage);
  const QString dir = QString::fromStdString(db->media_dir());
  if (!QDir().mkpath(dir)) return std::unexpected("Could not create the media folder.");
  // A fresh UUID per call means the same picture stored twice gets two files, and neither replaces
  // the other.
  const QString name =
      QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + "." + QString::fromStdString(extension);
  QSaveFile file(QDir(dir).filePath(name));
  if (!file.open(QIODevice::WriteOnly)) return std::unexpected(file.errorString().toStdString());
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  // commit() also reports an earlier failed write, so write()'s result needs no check of its own.
  // The file gets its final name only here, so a half-written picture never appears under it.
  if (!file.commit()) return std::unexpected(file.errorString().toStdString());
  return "/media/" + name.toStdString();
}

StoreResult<std::string> FacadeCardEditorStore::create_card(const std::string& deck_id,
                                                            const ::travik::card_editor::CardTexts& texts) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(kNoDatabaseMessage);
  const auto created = db->create_card(deck_id, texts.front, texts.back, texts.card_type);
  if (!created) return std::unexpected(created.error().display());
  return created->id;
}

std::expected<std::string, ProposalFailure> FacadeCardEditorStore::propose_occlusion_regions(
    const std::string& jpeg_base64, double width, double height) {
  const auto db = core_ ? core_() : nullptr;
  // The flag is true only for a missing database, letting the caller tell that from a proposal
  // that ran and failed.
  if (!db) return std::unexpected(ProposalFailure{true, kNoDatabaseMessage});
  auto regions = db->propose_occlusion_regions(jpeg_base64, width, height, std::nullopt, ai_config_()).await();
  if (!regions) return std::unexpected(ProposalFailure{false, regions.error().display()});
  return std::move(*regions);
}

}  // namespace travik::features::card_editor
