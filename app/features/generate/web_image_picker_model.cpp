/*
 * Drives the picture sheet's searches and attaches through the generate screen's pictures and
 * publishes what comes back as property changes. start fills an empty query from the draft and
 * continues in runSearch, whose callback replaces the candidates; attach then looks up the picked
 * id among those candidates. runSearch and stop share a token counter that decides whether a
 * search's answer still counts, and both callbacks hold a QPointer because the model may be gone
 * when they run.
 */
#include "web_image_picker_model.h"

#include <algorithm>

#include "app/shell/websources/logic/web_text.h"
#include "app/ui/text/core_text.h"

namespace travik::features::generate {
namespace {

QString accessible_name(const app::CommonsImageCandidate& c) {
  QString name = ui::q(c.title) + ", " + ui::q(c.license_short);
  if (!c.artist.empty()) name += ", by " + ui::q(c.artist);
  return name;
}

}  // namespace

WebImagePickerModel::WebImagePickerModel(QObject* parent) : QObject(parent) {}

void WebImagePickerModel::set_view_model(PicturesViewModel* model) {
  if (view_model_ == model) return;
  view_model_ = model;
  emit viewModelChanged();
}

void WebImagePickerModel::set_query(const QString& query) {
  if (query_ == query) return;
  query_ = query;
  emit queryChanged();
  // canSearch is computed from the query but notifies through searchingChanged, so an edit of the
  // text has to raise that signal as well.
  emit searchingChanged();
}

QVariantList WebImagePickerModel::candidates() const {
  QVariantList out;
  for (const auto& c : candidates_) {
    out << QVariantMap{{"id", ui::q(c.id)},
                       {"title", ui::q(c.title)},
                       {"thumbUrl", ui::q(c.thumb_url)},
                       {"licenseShort", ui::q(c.license_short)},
                       {"artist", ui::q(c.artist)},
                       {"accessibleName", accessible_name(c)}};
  }
  return out;
}

bool WebImagePickerModel::can_search() const {
  // Spaces and tabs only: a line break still counts as text here.
  const bool blank = std::all_of(query_.begin(), query_.end(), [](QChar c) { return c == ' ' || c == '\t'; });
  return !blank && !is_searching_;
}

void WebImagePickerModel::start() {
  if (query_.isEmpty() && view_model_) set_query(view_model_->imageSearchWords(card_id_));
  runSearch();
}

void WebImagePickerModel::runSearch() {
  const QString trimmed = ui::q(app::trim_text(query_.toStdString()));
  if (trimmed.isEmpty() || !view_model_) return;
  // An answer applies only while its token is the newest: if search 1 answers after search 2
  // began, 1 != 2 and its outcome is dropped.
  const quint64 token = ++search_token_;
  set_error_message({});
  // Set before set_searching, since searchStartedAt is announced by the searchingChanged signal
  // raised there.
  search_started_at_ = view_model_->now();
  set_searching(true);
  QPointer<WebImagePickerModel> self(this);
  view_model_->search_images(trimmed, app::kPickerSearchLimit, [self, token](app::CommonsSearchOutcome found) {
    if (!self || token != self->search_token_) return;
    // A failed search empties the list, so pictures of an earlier query don't stand beside the new
    // error.
    self->candidates_ = found ? std::move(*found) : std::vector<app::CommonsImageCandidate>{};
    emit self->candidatesChanged();
    if (!found) self->set_error_message(ui::q(app::commons_error_text(found.error())));
    self->set_searching(false);
  });
}

// Moving the counter on makes the running search's token stale; the request itself is not
// cancelled.
void WebImagePickerModel::stop() { ++search_token_; }

void WebImagePickerModel::attach(const QString& candidateId) {
  if (!attaching_id_.isEmpty() || !view_model_) return;
  const auto it = std::find_if(candidates_.begin(), candidates_.end(),
                               [id = candidateId.toStdString()](const auto& c) { return c.id == id; });
  if (it == candidates_.end()) return;
  attaching_id_ = candidateId;
  emit attachingChanged();
  QPointer<WebImagePickerModel> self(this);
  view_model_->attach_web_image(*it, card_id_, [self](const QString& failure) {
    if (!self) return;
    // Cleared on failure and success alike, as a non-empty id blocks the next attach.
    self->attaching_id_.clear();
    emit self->attachingChanged();
    if (!failure.isEmpty()) return self->set_error_message(failure);
    emit self->attached();
  });
}

void WebImagePickerModel::set_searching(bool searching) {
  is_searching_ = searching;
  emit searchingChanged();
}

void WebImagePickerModel::set_error_message(const QString& text) {
  if (error_message_ == text) return;
  error_message_ = text;
  emit errorChanged();
}

}  // namespace travik::features::generate
