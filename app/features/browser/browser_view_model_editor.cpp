// The editor panel's buffers and the save, and the display texts.
#include "browser_view_model.h"

#include "browser_qt_values.h"
#include "browser_texts.h"
#include "preview_faces.h"

namespace travik::features {

using browser::BrowserCard;
using browser::BrowserCore;
using browser::CoreResult;
using browser::q;
using browser::row_map;
using browser::s;

// Searched afresh on each call, so the pointer holds only until rows_ next changes. Null when no
// card is open, and also when the open card is no longer among the rows; its buffers can still be
// open then.
const BrowserCard* BrowserViewModel::active_row() const {
  const auto& open = buffers_.open_card();
  if (!open) return nullptr;
  const auto it = std::ranges::find(rows_, *open, &BrowserCard::id);
  return it == rows_.end() ? nullptr : &*it;
}

QString BrowserViewModel::active_card_id() const { return q(buffers_.open_card().value_or("")); }

QVariantMap BrowserViewModel::active_card() const {
  const auto* row = active_row();
  return row ? row_map(*row) : QVariantMap{};
}

namespace {

// The "css" key is there only when the face has CSS of its own, so a reader of the map must allow
// for a missing key.
QVariantMap face_map(const browser::PreviewFace& face) {
  QVariantMap map{{"html", q(face.html)}, {"isFront", face.is_front}, {"occlusion", false}};
  if (face.css) map.insert("css", q(*face.css));
  return map;
}

}  // namespace

// Built from the stored row and not from the edit buffers, so text that is typed but not yet saved
// does not show here. Empty when the open card has no loaded row.
QVariantMap BrowserViewModel::active_preview() const {
  const auto* row = active_row();
  if (!row) return {};
  const auto faces = browser::preview_faces(*row);
  return {{"front", face_map(faces.front)}, {"back", face_map(faces.back)}};
}

QString BrowserViewModel::media_dir() const {
  const auto core = pinned_core();
  return core ? q(core->media_dir()) : QString();
}

// Like the two getters after it, this reads the buffers and not the row, so it keeps its text when
// the open card drops out of the rows.
QString BrowserViewModel::edit_front_body() const {
  const auto* faces = buffers_.current();
  return faces ? q(faces->front_body) : QString();
}
QString BrowserViewModel::edit_back_body() const {
  const auto* faces = buffers_.current();
  return faces ? q(faces->back) : QString();
}
QString BrowserViewModel::edit_css() const {
  const auto* faces = buffers_.current();
  return faces ? q(faces->css) : QString();
}

// Only a loaded card can be opened; an unknown id leaves the open card and its error as they were.
// The row's faces are merely an offer: the buffers ignore them when this card still has unsaved
// edits.
void BrowserViewModel::openCard(const QString& card_id) {
  const std::string id = s(card_id);
  const auto it = std::ranges::find(rows_, id, &BrowserCard::id);
  if (it == rows_.end()) return;
  buffers_.open(id, it->front, it->back);
  save_error_.clear();
  emit editorChanged();
}

// Closing only forgets which card is open. Unsaved edits stay in the buffers and show again when
// the card is reopened.
void BrowserViewModel::closeEditor() {
  buffers_.close();
  save_error_.clear();
  emit editorChanged();
}

// An unknown field name returns before the signal, so it changes nothing and redraws nothing.
void BrowserViewModel::editField(const QString& field, const QString& text) {
  using browser::FaceField;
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

// The request is a snapshot, and text typed while the save runs is not part of it. If "A" is sent
// and the user has typed "AB" by the time it succeeds, the baseline becomes "A" while the buffer
// holds "AB", so the card still counts as unsaved.
void BrowserViewModel::saveActiveCard() {
  auto request = buffers_.save_request();
  if (!request) return;
  if (!core_) {
    save_error_ = browser::kNoDatabase;
    emit editorChanged();
    return;
  }
  // A count and not a flag: nothing here stops a second save from starting while one runs, and
  // each completion takes back its own one.
  ++saves_in_flight_;
  save_error_.clear();
  emit editorChanged();
  run_action<std::optional<QString>>(
      [core = pinned_core(), request = *request]() -> app::Outcome<std::optional<QString>> {
        // This part runs on the worker, so it uses only the captured core and request copies and
        // never touches this object.
        auto saved = core->update_card(request.card_id, request.front, request.back);
        // A filled optional means failure, an empty one success.
        if (!saved) return std::optional<QString>(q(saved.error()));
        return std::optional<QString>{};
      },
      [this, id = request->card_id, sent = request->sent](std::optional<QString>& failure) {
        --saves_in_flight_;
        if (failure)
          save_error_ = *failure;
        else
          buffers_.save_succeeded(id, sent);
        emit editorChanged();
        // Announced last, after the baseline has moved, so that a listener asking about this card
        // already sees the saved state.
        if (!failure) announce_change();
      });
}

// ---- display texts ----

QString BrowserViewModel::capitalized(const QString& text) const { return q(browser::capitalized(s(text))); }
// The count must not be negative, here and in the texts below: the cast to size_t would turn -1
// into the largest value of that type.
QString BrowserViewModel::deleteDialogTitle(int count) const { return q(browser::delete_dialog_title(size_t(count))); }
QString BrowserViewModel::deleteDialogConfirm(int count) const {
  return q(browser::delete_dialog_confirm(size_t(count)));
}
QString BrowserViewModel::suspendDialogTitle(int count) const {
  return q(browser::suspend_dialog_title(size_t(count)));
}
QString BrowserViewModel::tagSheetSubtitle(int count) const { return q(browser::tag_sheet_subtitle(size_t(count))); }
QString BrowserViewModel::moveSheetSubtitle(int count) const { return q(browser::move_sheet_subtitle(size_t(count))); }
QString BrowserViewModel::tagRowStatus(bool applied, int count) const {
  return q(browser::tag_row_status(applied, size_t(count)));
}
QString BrowserViewModel::tagRowAccessibility(const QString& name, bool applied, int count) const {
  return q(browser::tag_row_accessibility(s(name), applied, size_t(count)));
}

}  // namespace travik::features
