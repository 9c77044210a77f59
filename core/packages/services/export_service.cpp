#include "core/packages/services/export_service.h"

#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"

namespace travik::packages {

namespace {

// An imported cloze card's back is its front followed by a blank line and
// the extra text; only that extra belongs in Back Extra.
std::string cloze_back_extra(const Card& card) {
  std::string_view back = card.back_content;
  if (!back.starts_with(card.front_content)) return card.back_content;
  back.remove_prefix(card.front_content.size());
  while (!back.empty() && back.front() == '\n') back.remove_prefix(1);
  return std::string(back);
}

}  // namespace

ApkgExportNote export_note_for(const Card& card, std::int64_t id) {
  if (card.card_type == "cloze") {
    return ApkgExportNote{card.front_content, cloze_back_extra(card), "", id, ApkgNoteKind::Cloze};
  }
  return ApkgExportNote{card.front_content, card.back_content, "", id, ApkgNoteKind::Basic};
}

Result<std::string> ExportService::export_apkg(const std::string& deck_id) const {
  auto deck = store::DeckRepo(conn_).find_by_id(deck_id);
  if (!deck) return fail(deck.error());
  if (!*deck) return fail(TravikError::invalid_input("Deck not found: " + deck_id));
  auto cards = store::CardRepo(conn_).find_by_deck(deck_id);
  if (!cards) return fail(cards.error());

  ApkgExport model;
  model.deck_name = (*deck)->name;
  model.deck_description = (*deck)->description.value_or("");
  model.notes.reserve(cards->size());
  for (std::size_t i = 0; i < cards->size(); ++i) {
    model.notes.push_back(export_note_for((*cards)[i], kExportFirstNoteId + static_cast<std::int64_t>(i)));
  }
  return write_apkg_bytes(model);
}

}  // namespace travik::packages
