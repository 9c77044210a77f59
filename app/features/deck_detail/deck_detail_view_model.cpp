/*
 * Keeps the state behind one deck's screen and changes it through calls to a core fetched from
 * source_ for each operation. Worker lambdas capture copies of the core and their arguments and
 * leave members alone; the callbacks apply what comes back. cards_ grows page by page through
 * next_cursor_, while page_cards_ holds the rows of the current page and is rebuilt from cards_.
 * Deleting a card or moving the deck posts a notification and reloads, whereas deleting the deck
 * sets deleted_, which turns later loads into no-ops. The deck id has to be set before load, which
 * returns at once on an empty one.
 */
#include "deck_detail_view_model.h"

#include <QDateTime>
#include <algorithm>

#include "card_paging.h"
#include "card_preview.h"
#include "deck_card_row.h"
#include "deck_subtree.h"
#include "deck_texts.h"
#include "facade_deck_detail_core.h"
#include "app/ui/decks/move_sheet_rows.h"
#include "app/ui/text/core_text.h"
#include "app/shell/frame/no_database.h"

namespace travik::features {

using namespace deck_detail;

namespace {

using ui::q;

}  // namespace

// What a load's worker hands back. The tutor focus is optional: its failure
// is logged and the screen does without it.
struct DeckDetailViewModel::LoadOutcome {
  DeckLoad load;
  std::optional<StruggleProfile> profile;
  // Empty on success; apply_load logs it only when it holds text.
  std::string profile_error;
};

// Never a failure: a history that cannot be read shows as empty.
struct DeckDetailViewModel::ReviewsOutcome {
  std::vector<CardReview> reviews;
  std::string error;
};

// source_ stays empty here, so core() returns null until adopt_services installs the facade's
// source.
DeckDetailViewModel::DeckDetailViewModel(QObject* parent) : AsyncViewModel(parent), local_day_of_(system_local_day) {}

DeckDetailViewModel::DeckDetailViewModel(DeckDetailCoreSource source, app::AppClock clock, LocalDayOf local_day_of,
                                         QThreadPool* pool, QObject* parent)
    : AsyncViewModel(parent, pool), source_(std::move(source)), local_day_of_(std::move(local_day_of)) {
  set_clock(std::move(clock));
}

void DeckDetailViewModel::adopt_services(app::AppServices* services, app::AppServices* previous) {
  // Drops every connection from the old centre to this object; without it, events posted there
  // would still trigger reloads after the services changed.
  if (previous && previous->events()) disconnect(previous->events(), nullptr, this, nullptr);
  if (services) {
    // A core given at construction (tests) stays.
    if (!source_) source_ = facade_deck_detail_source(services->core_source());
    if (services->events()) {
      // Passing this as the context object ends the connection when the view model is destroyed,
      // so the lambda never runs on a dead pointer.
      connect(services->events(), &app::NotificationCenter::posted, this,
              [this](const QString& name) { on_event(name); });
    }
  }
}

void DeckDetailViewModel::on_event(const QString& name) {
  namespace n = app::notification_name;
  if (name == n::cardMutated || name == n::deckMutated || name == n::reviewSessionCompleted) load();
}

void DeckDetailViewModel::set_deck_id(const QString& id) {
  if (deck_id_ == id) return;
  // Only records the id and starts no load; the caller does that once the id is in place.
  deck_id_ = id;
  emit deckIdChanged();
}

void DeckDetailViewModel::set_deck_name(const QString& name) {
  if (deck_name_ == name) return;
  deck_name_ = name;
  emit deckNameChanged();
}

QString DeckDetailViewModel::display_name() const {
  // The shared helper takes a deck but reads only its name, so a temporary with just that field is
  // enough: "Biology::Cells" gives "Cells".
  DeckSummary deck;
  deck.name = deck_name_.toStdString();
  return q(deck_detail::display_name(deck));
}

QString DeckDetailViewModel::mastery_text() const { return q(deck_detail::mastery_text(own_.mastery_pct)); }
QString DeckDetailViewModel::mastery_color_role() const { return q(deck_detail::mastery_color_role(own_.mastery_pct)); }

QString DeckDetailViewModel::hardest_card_id() const {
  if (!profile_ || profile_->hardest_card_ids.empty()) return {};
  return q(profile_->hardest_card_ids.front());
}

QString DeckDetailViewModel::tutor_focus_summary() const {
  if (!profile_) return {};
  return q(deck_detail::tutor_focus_summary(*profile_).value_or(""));
}

// Works from card_count_ and not cards_.size(), so pages that have not been fetched yet are
// counted too.
int DeckDetailViewModel::total_pages() const { return deck_detail::total_pages(card_count_); }

QVariantList DeckDetailViewModel::reviews() const {
  QVariantList list;
  for (const auto& review : reviews_) {
    list.append(QVariantMap{{"rating", q(review.rating)},
                            {"day", q(review_day_text(review.reviewed_at, local_day_of_))},
                            {"intervalAfter", std::max(review.interval_after, 0)}});
  }
  return list;
}

// May return null on any call, so each caller checks it. Callers keep the returned shared_ptr in
// the worker lambda, which holds the core alive until the call ends.
std::shared_ptr<DeckDetailCore> DeckDetailViewModel::core() const { return source_ ? source_() : nullptr; }

QString DeckDetailViewModel::media_dir() const {
  const auto current = core();
  return current ? QString::fromStdString(current->media_dir()) : QString();
}

void DeckDetailViewModel::set_loading(bool loading) {
  if (is_loading_ == loading) return;
  is_loading_ = loading;
  emit loadingChanged();
}

void DeckDetailViewModel::post(const QString& name) const {
  if (services() && services()->events()) services()->events()->post(name);
}

void DeckDetailViewModel::log_error(const QString& message, const char* context) const {
  if (services() && services()->logger()) services()->logger()->error(message, context);
}

void DeckDetailViewModel::load() {
  // After deleteDeck has succeeded, a notification can still arrive here; deleted_ keeps it from
  // querying a deck that no longer exists.
  if (deck_id_.isEmpty() || deleted_) return;
  set_loading(true);
  const auto core = this->core();
  if (!core) {
    set_error(app::kDatabaseNotAvailable);
    set_loading(false);
    return;
  }
  // The captures are evaluated here, before the worker starts, so the deck id, time and user
  // belong to this request even if the members change while it runs.
  run_load<LoadOutcome>(
      [core, deck = deck_id_.toStdString(), now = clock().unix_seconds(),
       user = app::current_user_id_of(services())]() -> app::Outcome<LoadOutcome> {
        auto loaded = core->load(deck, user);
        // A failed count or page ends the load; the failure callback only clears the loading flag,
        // so the cards and counts shown before stay.
        if (!loaded) return std::unexpected(q(loaded.error()));
        LoadOutcome outcome{std::move(*loaded), std::nullopt, {}};
        // Runs after the main load and cannot fail it: an error travels inside the outcome, next
        // to the cards already read.
        auto profile = core->struggle_profile(deck, user, now);
        if (profile)
          outcome.profile = std::move(*profile);
        else
          outcome.profile_error = profile.error();
        return outcome;
      },
      [this](LoadOutcome& outcome) { apply_load(outcome); }, [this](const QString&) { set_loading(false); });
}

void DeckDetailViewModel::apply_load(LoadOutcome& outcome) {
  DeckLoad& loaded = outcome.load;
  card_count_ = loaded.card_count;
  cards_ = std::move(loaded.first_page.cards);
  next_cursor_ = std::move(loaded.first_page.next_cursor);
  supersede(page_load_);  // a page fetched for the list this replaces
  // The superseded fetch no longer runs its callbacks, so the flag has to be cleared here; left
  // set, it would make nextPage return early from then on.
  fetching_page_ = false;

  // Reset first, so that a failed dashboard query or a deck missing from it shows zeros and not
  // the previous load's numbers.
  own_ = DeckSummary{};
  if (!loaded.decks) {
    log_error("get_dashboard_data failed: " + q(loaded.decks.error()), "DeckDetailViewModel::load");
  } else {
    decks_ = std::move(*loaded.decks);
    const std::string id = deck_id_.toStdString();
    const auto found = std::find_if(decks_.begin(), decks_.end(), [&](const DeckSummary& d) { return d.id == id; });
    if (found != decks_.end()) {
      own_ = *found;
      // The dashboard's count replaces the one read with the first page, so the card total and the
      // other overview numbers come from one source.
      card_count_ = found->card_count;
      // A name the screen was given wins; the dashboard's fills in only for an empty one.
      if (deck_name_.isEmpty()) set_deck_name(q(found->name));
    }
  }
  profile_ = std::move(outcome.profile);
  if (!outcome.profile_error.empty())
    log_error("get_deck_struggle_profile failed: " + q(outcome.profile_error), "DeckDetailViewModel::load");

  // cards_ now holds the first page alone, so a card expanded on a later page counts as gone and
  // closes too. With nothing expanded this is also true, hence the extra check for an empty id.
  const bool expanded_gone =
      std::none_of(cards_.begin(), cards_.end(), [&](const DeckCard& c) { return q(c.id) == expanded_card_id_; });
  if (!expanded_card_id_.isEmpty() && expanded_gone) collapse();

  current_page_ = 1;
  rebuild_page();
  emit overviewChanged();
  // Cleared last, so whoever reacts to loadingChanged finds the new cards and overview in place.
  set_loading(false);
}

void DeckDetailViewModel::set_page(int page) {
  current_page_ = page;
  rebuild_page();
}

void DeckDetailViewModel::rebuild_page() {
  const PageSlice slice = page_slice(cards_.size(), current_page_);
  // page_slice may settle on another page than the one asked for; taking its answer back keeps the
  // page number in step with the rows.
  current_page_ = slice.page;
  // Worked out afresh on each rebuild, so due texts such as "Today" follow the current local day.
  const auto today = local_day_of_(clock().unix_seconds());
  page_cards_.clear();
  for (std::size_t i = slice.begin; i < slice.end; ++i) page_cards_.append(deck_card_row(cards_[i], today));
  emit pageChanged();
}

void DeckDetailViewModel::nextPage() {
  // Refusing a second call during a fetch keeps the same cursor from being read twice, which would
  // append the same cards twice.
  if (current_page_ >= total_pages() || fetching_page_) return;
  if (!next_page_needs_fetch(cards_.size(), current_page_) || !next_cursor_) {
    // Served from the fetched cards; a page past them is repaired to page 1.
    set_page(current_page_ + 1);
    return;
  }
  const auto core = this->core();
  if (!core) {
    set_error(app::kDatabaseNotAvailable);
    return;
  }
  fetching_page_ = true;
  emit pageChanged();
  // Dropped when a reload replaced the list meanwhile.
  run_load<CardPage>(
      page_load_,
      [core, deck = deck_id_.toStdString(), cursor = *next_cursor_]() -> app::Outcome<CardPage> {
        auto page = core->cards_after(deck, cursor);
        if (!page) return std::unexpected(q(page.error()));
        return std::move(*page);
      },
      [this](CardPage& page) {
        fetching_page_ = false;
        // Appending keeps the earlier pages, so going back needs no fetch. With 50 cards held, a
        // full next page brings the list to 100 and page 2 shows the second half.
        cards_.insert(cards_.end(), std::make_move_iterator(page.cards.begin()),
                      std::make_move_iterator(page.cards.end()));
        next_cursor_ = std::move(page.next_cursor);
        // Counts from the page shown now, since previousPage still works during a fetch: going
        // from page 2 back to 1 meanwhile ends on page 2.
        set_page(current_page_ + 1);
      },
      [this](const QString&) {
        // cards_ and next_cursor_ are untouched, so another nextPage retries with the same cursor.
        fetching_page_ = false;
        emit pageChanged();
      });
}

void DeckDetailViewModel::previousPage() {
  if (current_page_ < 2) return;
  set_page(current_page_ - 1);
}

void DeckDetailViewModel::collapse() {
  expanded_card_id_.clear();
  // Keeps a reply still under way from filling in a history for a row that is now closed.
  supersede(reviews_load_);
  reviews_.clear();
  is_loading_reviews_ = false;
  summary_ = review_summary({}, local_day_of_);
  emit expansionChanged();
}

void DeckDetailViewModel::toggleExpanded(const QString& cardId) {
  if (expanded_card_id_ == cardId || cardId.isEmpty()) {
    collapse();
    return;
  }
  expanded_card_id_ = cardId;
  supersede(reviews_load_);  // the row open before, when no load replaces it
  reviews_.clear();
  summary_ = review_summary({}, local_day_of_);
  const auto core = this->core();
  // Without a core the row still opens, with an empty history and no loading state.
  is_loading_reviews_ = core != nullptr;
  emit expansionChanged();
  if (!core) return;
  // Dropped when another row was opened, or this one closed, meanwhile.
  run_load<ReviewsOutcome>(
      reviews_load_,
      [core, card = cardId.toStdString()]() -> app::Outcome<ReviewsOutcome> {
        auto reviews = core->card_reviews(card);
        // The error is returned as a normal outcome because the callback below must run either way
        // to clear is_loading_reviews_; no failure callback is passed.
        if (!reviews) return ReviewsOutcome{{}, reviews.error()};
        return ReviewsOutcome{std::move(*reviews), {}};
      },
      [this](ReviewsOutcome& outcome) {
        if (!outcome.error.empty())
          log_error("get_card_reviews failed: " + q(outcome.error), "DeckDetailViewModel::toggleExpanded");
        reviews_ = std::move(outcome.reviews);
        summary_ = review_summary(reviews_, local_day_of_);
        is_loading_reviews_ = false;
        emit expansionChanged();
      });
}

QString DeckDetailViewModel::cardDeletionMessage(const QString& cardId) const {
  const std::string id = cardId.toStdString();
  const auto found = std::find_if(cards_.begin(), cards_.end(), [&](const DeckCard& c) { return c.id == id; });
  // An id outside the fetched pages still gets a message, built from a default card.
  if (found == cards_.end()) return q(card_deletion_message(DeckCard{}));
  return q(card_deletion_message(*found));
}

QVariantMap DeckDetailViewModel::deckDeletionTexts() const {
  const std::string id = deck_id_.toStdString();
  SubtreeCounts counts = subtree_counts(decks_, id);
  // Without the dashboard's decks only the deck's own cards are known.
  if (std::none_of(decks_.begin(), decks_.end(), [&](const DeckSummary& d) { return d.id == id; })) {
    // Fields in declaration order: no decks below, then the deck's own cards.
    counts = {0, card_count_};
  }
  const auto texts = deck_deletion_texts(deck_name_.toStdString(), counts.cards, counts.descendant_decks);
  return {{"title", q(texts.title)},
          {"message", q(texts.message)},
          {"confirm", q(texts.confirm)},
          {"cancel", q(texts.cancel)}};
}

void DeckDetailViewModel::deleteCard(const QString& cardId) {
  const auto core = this->core();
  if (!core) {
    set_error(app::kDatabaseNotAvailable);
    return;
  }
  // delete_card yields no value on success, so the bool merely fills the outcome type and is not
  // read.
  run_action<bool>(
      [core, card = cardId.toStdString()]() -> app::Outcome<bool> {
        const auto deleted = core->delete_card(card);
        if (!deleted) return std::unexpected(q(deleted.error()));
        return true;
      },
      [this](bool&) {
        // cards_ is not edited here; the row disappears once the reload is applied.
        post(app::notification_name::cardMutated);
        load();
      });
}

void DeckDetailViewModel::deleteDeck() {
  const auto core = this->core();
  if (!core) {
    set_error(app::kDatabaseNotAvailable);
    return;
  }
  run_action<bool>(
      [core, deck = deck_id_.toStdString()]() -> app::Outcome<bool> {
        const auto deleted = core->delete_deck(deck);
        if (!deleted) return std::unexpected(q(deleted.error()));
        return true;
      },
      [this](bool&) {
        // Set before the post, because on_event answers deckMutated with a load.
        deleted_ = true;
        post(app::notification_name::deckMutated);
        emit deckDeleted();
      });
}

QVariantList DeckDetailViewModel::moveDestinations() const {
  return ui::move_sheet_rows(ui::deck_nodes(decks_), deck_id_.toStdString(), own_.parent_id);
}

void DeckDetailViewModel::moveDeck(const QString& parentId) {
  if (is_moving_) return;
  const auto core = this->core();
  if (!core) {
    // Reported through moveFinished and not error, before is_moving_ is set, so there is no flag
    // to undo.
    emit moveFinished(app::kDatabaseNotInitialized);
    return;
  }
  is_moving_ = true;
  emit movingChanged();
  // Shared ending of both outcomes, copied into each callback because this function has returned
  // by then. The flag is cleared before moveFinished, so a handler may start another move.
  const auto finish = [this](const QString& error) {
    is_moving_ = false;
    emit movingChanged();
    emit moveFinished(error);
  };
  run_action<bool>(
      [core, deck = deck_id_.toStdString(), parent = parentId.toStdString()]() -> app::Outcome<bool> {
        const auto moved = core->move_deck(deck, parent);
        if (!moved) return std::unexpected(q(moved.error()));
        return true;
      },
      [this, finish](bool&) {
        post(app::notification_name::deckMutated);
        load();
        finish({});
      },
      [this, finish](const QString& error) {
        // The sheet shows the refusal; the screen itself stays as it was.
        set_error({});
        finish(error);
      });
}

}  // namespace travik::features
