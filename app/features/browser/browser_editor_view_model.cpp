/*
 * Connects the editor panel to the edit buffers and the save. The buffers hold the open card and
 * its edits, the results model supplies the loaded rows, and the getters read both at each call,
 * so a change reaches the view through editorChanged. A save sends a copy of the open buffers
 * through the route, and its completion marks them saved before changeStored is emitted.
 */
#include "browser_editor_view_model.h"

#include <optional>

#include "browser_qt_values.h"

namespace travik::features::browser {

BrowserEditorViewModel::BrowserEditorViewModel(BrowserRoute& route, const BrowserResultsViewModel& results,
                                               QObject* parent)
    : QObject(parent), route_(route), results_(results) {
  connect(&results_, &BrowserResultsViewModel::cardsChanged, this, &BrowserEditorViewModel::reread_open_card);
}

// Null does not mean that nothing is open: the open card may be missing from new rows, and
// activeCardId then still names it while activeCard is empty.
const BrowserCard* BrowserEditorViewModel::active_row() const {
  const auto& open = buffers_.open_card();
  return open ? results_.row(*open) : nullptr;
}

QString BrowserEditorViewModel::active_card_id() const { return q(buffers_.open_card().value_or("")); }

QVariantMap BrowserEditorViewModel::active_card() const {
  const auto* row = active_row();
  return row ? row_map(*row) : QVariantMap{};
}

QString BrowserEditorViewModel::edit_front_body() const {
  const auto* faces = buffers_.current();
  return faces ? q(faces->front_body) : QString();
}
QString BrowserEditorViewModel::edit_back_body() const {
  const auto* faces = buffers_.current();
  return faces ? q(faces->back) : QString();
}
QString BrowserEditorViewModel::edit_css() const {
  const auto* faces = buffers_.current();
  return faces ? q(faces->css) : QString();
}

void BrowserEditorViewModel::reread_open_card() {
  if (const auto* row = active_row()) buffers_.open(row->id, row->front, row->back);
  // Sent even without a row, because the open card may just have left the results.
  emit editorChanged();
}

void BrowserEditorViewModel::forget_cards(const std::vector<std::string>& card_ids) {
  for (const auto& id : card_ids) buffers_.forget(id);
  emit editorChanged();
}

void BrowserEditorViewModel::openCard(const QString& card_id) {
  const std::string id = s(card_id);
  const auto* row = results_.row(id);
  if (!row) return;
  buffers_.open(id, row->front, row->back);
  save_error_.clear();
  emit editorChanged();
}

void BrowserEditorViewModel::closeEditor() {
  buffers_.close();
  save_error_.clear();
  emit editorChanged();
}

void BrowserEditorViewModel::editField(const QString& field, const QString& text) {
  if (field == "front")
    buffers_.edit(FaceField::FrontBody, s(text));
  else if (field == "back")
    buffers_.edit(FaceField::Back, s(text));
  else if (field == "css")
    buffers_.edit(FaceField::Css, s(text));
  else
    return;
  emit editorChanged();
}

void BrowserEditorViewModel::saveActiveCard() {
  auto request = buffers_.save_request();
  if (!request) return;
  if (!route_.has_core()) {
    save_error_ = kNoDatabase;
    emit editorChanged();
    return;
  }
  // A count, since saves can overlap: with two running, the first to finish lowers it from 2 to 1
  // and is_saving stays true.
  ++saves_in_flight_;
  save_error_.clear();
  emit editorChanged();
  route_.run<std::optional<QString>>(
      [core = route_.pinned_core(), request = *request]() -> app::Outcome<std::optional<QString>> {
        auto saved = core->update_card(request.card_id, request.front, request.back);
        // The error travels as a value, so the completion receives it, lowers the count and shows
        // the text.
        if (!saved) return std::optional<QString>(q(saved.error()));
        return std::optional<QString>{};
      },
      [this, id = request->card_id, sent = request->sent](std::optional<QString>& failure) {
        // id and sent are the card and text as they were sent, because by now the user may have
        // opened another card or typed on.
        --saves_in_flight_;
        if (failure)
          save_error_ = *failure;
        else
          buffers_.save_succeeded(id, sent);
        emit editorChanged();
        // Comes after save_succeeded, so if a listener reloads the rows, the reread finds the save
        // already recorded.
        if (!failure) emit changeStored();
      });
}

}  // namespace travik::features::browser
