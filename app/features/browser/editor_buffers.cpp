/*
 * Keeps two copies of the faces for each opened card: `edit`, which the user changes, and
 * `baseline`, the content last known as stored. Unsaved means that the two differ, so no flag has
 * to be kept in step. A save goes out as a request made from `edit`, and the caller hands the sent
 * content back through save_succeeded to move the baseline. Closing the panel touches only the
 * open id, never the entries.
 */
#include "editor_buffers.h"

#include "app/ui/text/card_css.h"

namespace travik::features::browser {

void EditorBuffers::open(const std::string& card_id, const std::string& stored_front, const std::string& stored_back) {
  open_id_ = card_id;
  // The card becomes the open one either way, but unsaved edits must not be overwritten by the
  // stored faces.
  if (dirty(card_id)) return;
  ui::CardCssSplit split = ui::extract_card_css(stored_front);
  CardFaces faces{std::move(split.body), stored_back, std::move(split.css)};
  entries_[card_id] = Entry{faces, faces};
}

const CardFaces* EditorBuffers::current() const {
  // The pointer leads into the map entry, so it ends with forget and its content changes with
  // edit.
  if (!open_id_) return nullptr;
  const auto it = entries_.find(*open_id_);
  return it == entries_.end() ? nullptr : &it->second.edit;
}

void EditorBuffers::edit(FaceField field, const std::string& text) {
  if (!open_id_) return;
  const auto it = entries_.find(*open_id_);
  if (it == entries_.end()) return;
  CardFaces& faces = it->second.edit;
  switch (field) {
    case FaceField::FrontBody: faces.front_body = text; break;
    case FaceField::Back: faces.back = text; break;
    case FaceField::Css: faces.css = text; break;
  }
}

bool EditorBuffers::dirty(const std::string& card_id) const {
  const auto it = entries_.find(card_id);
  // Compares content, so typing a change and then undoing it by hand makes the card clean again.
  return it != entries_.end() && it->second.edit != it->second.baseline;
}

std::vector<std::string> EditorBuffers::other_unsaved() const {
  std::vector<std::string> ids;
  for (const auto& [id, entry] : entries_) {
    // With no card open the optional differs from every id, so all unsaved cards are listed.
    if (id != open_id_ && entry.edit != entry.baseline) ids.push_back(id);
  }
  return ids;
}

std::optional<SaveRequest> EditorBuffers::save_request() const {
  const CardFaces* faces = current();
  if (!faces) return std::nullopt;
  return SaveRequest{*open_id_, ui::embed_card_css(faces->css, faces->front_body), faces->back, *faces};
}

void EditorBuffers::save_succeeded(const std::string& card_id, const CardFaces& sent) {
  const auto it = entries_.find(card_id);
  // Only the baseline moves; `edit` may have gone on since the save was sent. A card forgotten in
  // the meantime is not brought back.
  if (it != entries_.end()) it->second.baseline = sent;
}

void EditorBuffers::forget(const std::string& card_id) {
  entries_.erase(card_id);
  if (open_id_ == card_id) open_id_.reset();
}

}  // namespace travik::features::browser
