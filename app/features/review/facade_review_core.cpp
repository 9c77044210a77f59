/*
 * Gives the review feature its operations on the facade and turns facade results into CoreResult,
 * with the error's display() text as the failure. Each method that returns a CoreResult takes the
 * database once into a local pointer, fails with kDatabaseNotAvailable when it is null, and
 * otherwise passes its arguments on. Results wanted whole go through converted(); methods that
 * need one field of a result check its error themselves. No state is kept between calls, so a
 * database opened or closed in the meantime is noticed by the next one.
 */
#include "facade_review_core.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::review {
namespace {

// Takes the result by value so that its content can be moved out; a long list of due cards is not
// copied here.
template <class T>
CoreResult<T> converted(facade::FfiResult<T> result) {
  if (!result) return std::unexpected(result.error().display());
  return std::move(*result);
}

// A void result has no value to move, so it needs its own overload, which is preferred to the
// template as an equally good match.
CoreResult<void> converted(const facade::FfiResult<void>& result) {
  if (!result) return std::unexpected(result.error().display());
  return {};
}

facade::FfiRating ffi_rating(travik::review::Rating rating) {
  switch (rating) {
    case travik::review::Rating::Again: return facade::FfiRating::Again;
    case travik::review::Rating::Hard: return facade::FfiRating::Hard;
    case travik::review::Rating::Good: return facade::FfiRating::Good;
    case travik::review::Rating::Easy: return facade::FfiRating::Easy;
  }
  // Gives a value outside the four cases a defined result, so the function cannot run off its end.
  return facade::FfiRating::Good;
}

}  // namespace

// True only for this moment: a later call fetches the database again and may find none, so its own
// error must still be handled.
bool FacadeReviewCore::is_open() const { return db() != nullptr; }

std::string FacadeReviewCore::media_dir() const {
  const auto d = db();
  // This method has no error to return, so a missing database shows as an empty path.
  return d ? d->media_dir() : std::string();
}

CoreResult<bool> FacadeReviewCore::show_timer(const std::string& user_id) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  auto prefs = d->get_preferences(user_id);
  if (!prefs) return std::unexpected(prefs.error().display());
  return prefs->show_timer;
}

CoreResult<std::vector<facade::FfiCard>> FacadeReviewCore::due_cards(const std::string& deck_id,
                                                                     const std::string& user_id,
                                                                     const std::string& today, const std::string& now) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  // `today` and `now` are passed on as given; no clock is read here, so the caller must keep the
  // two consistent.
  return converted(d->get_due_cards(deck_id, user_id, today, now));
}

CoreResult<facade::FfiIntervalPreview> FacadeReviewCore::preview_intervals(const std::string& card_id,
                                                                           const std::string& user_id,
                                                                           const std::string& now) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  return converted(d->preview_intervals(card_id, user_id, now));
}

CoreResult<std::optional<facade::FfiStreakResult>> FacadeReviewCore::submit_review(const std::string& card_id,
                                                                                   travik::review::Rating rating,
                                                                                   const std::string& user_id,
                                                                                   const std::string& now,
                                                                                   std::int32_t duration_ms) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  const auto stored = d->submit_review(card_id, ffi_rating(rating), user_id, now, duration_ms);
  if (!stored) return std::unexpected(stored.error().display());
  // Success has two forms: a streak result, or an empty optional. Callers must check for an error
  // first and then for the optional's value.
  return stored->day_credit;
}

CoreResult<std::int32_t> FacadeReviewCore::award_review_gems(const std::string& user_id, std::int32_t count,
                                                             bool is_double) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  // The caller decides `is_double`; it is not compared with is_double_gems_active() here.
  return converted(d->award_review_gems(user_id, count, is_double));
}

CoreResult<std::int32_t> FacadeReviewCore::award_session_bonus(const std::string& user_id, bool is_double) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  return converted(d->award_session_bonus(user_id, is_double));
}

CoreResult<bool> FacadeReviewCore::is_double_gems_active(const std::string& user_id, const std::string& now) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  return converted(d->is_double_gems_active(user_id, now));
}

CoreResult<void> FacadeReviewCore::flag_card(const std::string& card_id, std::int32_t flag) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  // The facade call takes a list, so the one card is passed as a list of one.
  return converted(d->bulk_flag_cards({card_id}, flag));
}

CoreResult<void> FacadeReviewCore::suspend_card(const std::string& card_id) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  return converted(d->bulk_suspend_cards({card_id}, true));
}

CoreResult<void> FacadeReviewCore::update_card(const std::string& card_id, const std::string& front,
                                               const std::string& back) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  // Both sides are sent together, so a caller that changes only one must pass the other as it
  // stands.
  return converted(d->update_card(card_id, front, back));
}

CoreResult<facade::FfiCard> FacadeReviewCore::card(const std::string& card_id) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  // update_card() returns no card, so a caller that holds an older FfiCard can fetch the stored
  // one again here.
  return converted(d->get_card(card_id));
}

CoreResult<int> FacadeReviewCore::studied_today(const std::string& user_id) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  // Fetches the user's whole critical dashboard result to read a single count from it.
  const auto critical = d->get_dashboard_critical(user_id);
  if (!critical) return std::unexpected(critical.error().display());
  return critical->studied_today;
}

CoreResult<std::string> FacadeReviewCore::strip_html(const std::string& html) {
  const auto d = db();
  if (!d) return std::unexpected(app::kDatabaseNotAvailable);
  // Although this only works on text, it goes through the database object and so fails when none
  // is open.
  return converted(d->strip_card_html(html));
}

}  // namespace travik::features::review
