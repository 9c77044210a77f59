/*
 * Searches people by handle as the user types and sends them friend requests. An edit restarts a
 * timer; when it runs out, the text goes to the service, and the answer is used only if it still
 * belongs to the current text. A request that succeeds takes the person out of the hits and keeps
 * them out of later ones.
 */
#include "friend_search_view_model.h"

#include "social_variants.h"

namespace travik::features::social {

FriendSearchViewModel::FriendSearchViewModel(QObject* parent) : FriendSearchViewModel(nullptr, parent) {}

FriendSearchViewModel::FriendSearchViewModel(FriendGraphService* service, QObject* parent)
    : AsyncViewModel(parent), service_(service) {
  debounce_.setSingleShot(true);
  debounce_.setInterval(kDebounceMs);
  connect(&debounce_, &QTimer::timeout, this, [this] {
    // `last_searched_` starts without a value, which differs even from an empty query, so the
    // first timeout always gets through to search().
    if (last_searched_ == query_) return;
    last_searched_ = query_;
    search(query_);
  });
  debounce_.start();
}

void FriendSearchViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  if (services) service_ = FriendGraphService::of(*services);
}

void FriendSearchViewModel::set_query(const QString& query) {
  const QString capped = query.left(kQueryCap);
  // With 64 characters stored, typing a 65th gives the same capped text. The property has not
  // changed, but the field shows one character too many, and the signal makes it read the stored
  // text again.
  if (capped == query_) {
    if (capped != query) emit queryChanged();  // the field shows the capped text
    return;
  }
  query_ = capped;
  emit queryChanged();
  debounce_.start();
}

QVariantList FriendSearchViewModel::results() const { return variants_of(results_); }

void FriendSearchViewModel::set_banner(const QString& banner) {
  if (banner_ == banner) return;
  banner_ = banner;
  emit bannerChanged();
}

// Compares the flag as well as the text because both properties share bannerChanged.
void FriendSearchViewModel::show_banner(const QString& text, bool success) {
  if (banner_ == text && banner_is_success_ == success) return;
  banner_ = text;
  banner_is_success_ = success;
  emit bannerChanged();
}

void FriendSearchViewModel::set_searching(bool searching) {
  if (searching_ == searching) return;
  searching_ = searching;
  emit searchingChanged();
}

// Even a text too short to search takes a new generation. If "anna" went out as generation 4 and
// the user cuts it to "a", the next search becomes 5 and clears the list, and the late answer for
// 4 cannot fill it again.
void FriendSearchViewModel::search(const QString& text) {
  const quint64 generation = ++generation_;
  const QString trimmed = text.trimmed();
  if (grapheme_count(trimmed) < 2 || !service_) {
    results_.clear();
    emit resultsChanged();
    set_searching(false);
    show_banner({}, false);
    return;
  }
  set_searching(true);
  QPointer<FriendSearchViewModel> self(this);
  service_->search_users(
      trimmed, [self, generation, trimmed](std::expected<QList<SearchResult>, FriendGraphError> hits) {
        if (!self) return;
        // The generation alone misses an edit whose timer is still running, so the text is
        // compared too. Both sides are trimmed, so an added trailing space does not discard the
        // answer.
        if (generation != self->generation_ || self->query_.trimmed() != trimmed) {
          self->set_searching(false);
          return;
        }
        if (!hits) {
          self->results_.clear();
          emit self->resultsChanged();
          self->show_banner(hits.error().text(), false);
          self->set_searching(false);
          return;
        }
        QList<SearchResult> kept;
        for (const SearchResult& hit : *hits) {
          if (!self->sent_.contains(hit.id)) kept.push_back(hit);
        }
        self->results_ = std::move(kept);
        emit self->resultsChanged();
        self->show_banner(
            self->results_.isEmpty() ? "No one matches " + trimmed + ". Double-check the handle spelling." : QString(),
            false);
        self->set_searching(false);
      });
}

// A failure leaves the person in the hits, so the request can be tried again. The signal returns
// the id text exactly as QML passed it.
void FriendSearchViewModel::sendRequest(const QString& user_id) {
  const auto id = parse_uuid(user_id);
  if (!service_ || !id) return;
  QPointer<FriendSearchViewModel> self(this);
  service_->send_request(*id, [self, id = *id, user_id](std::optional<FriendGraphError> error) {
    if (!self) return;
    if (error) {
      self->show_banner(error->text(), false);
      emit self->requestFinished(user_id, false);
      return;
    }
    self->show_banner("Friend request sent.", true);
    // Kept as long as this object lives: removing the hit below clears the present list, and this
    // set filters the answers still to come.
    self->sent_.insert(id);
    self->results_.removeIf([&](const SearchResult& hit) { return hit.id == id; });
    emit self->resultsChanged();
    emit self->requestFinished(user_id, true);
  });
}

}  // namespace travik::features::social
