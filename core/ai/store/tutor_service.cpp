/*
 * Condenses a card's scheduling state and review log into signals, lets srs::resolve_mode pick the
 * mode from them and adds that mode's headline. Both service methods look up the card or deck for
 * the user, load the reviews oldest first and pass them to profile_from_history, which reads no
 * database itself. The deck method reads the log once and splits it by card, so its counts follow
 * the same rules as a single card's profile.
 */
#include "core/ai/store/tutor_service.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "core/srs/rating.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/repos/review_repo.h"
#include "core/store/services/elapsed_days.h"

namespace travik::ai {

namespace {

constexpr double kMinusLnRecallTarget = 0.10536051565782628;  // -ln 0.9
constexpr std::size_t kVelocityWindow = 8;
constexpr std::size_t kHardestCards = 5;

// A rating that cannot be parsed counts as not again, so it ends a streak in profile_from_history.
bool is_again(const Review& review) {
  auto rating = srs::parse_rating(review.rating);
  return rating && *rating == srs::Rating::Again;
}

double retrievability(double elapsed_days, double stability, double decay) {
  // No elapsed time or no stability counts as certain recall, which also keeps the division below
  // away from zero.
  if (elapsed_days <= 0.0 || stability <= 0.0) return 1.0;
  // The factor is set so that recall is 0.9 when the elapsed days equal the stability, whatever
  // the decay. With decay 0.1542 it is about 0.98, and 1.98 to the power -0.1542 gives 0.9.
  const double factor = std::exp(kMinusLnRecallTarget / decay) - 1.0;
  return std::pow(1.0 + factor * elapsed_days / stability, -decay);
}

// Durations of 1000 and 3000 ms have mean 2000 and deviation 1000, so the latest scores 1.0. A
// single review has nothing to be compared with and gives 0.
double duration_z(const std::vector<Review>& reviews) {
  if (reviews.size() < 2) return 0.0;
  double mean = 0.0;
  for (const Review& review : reviews) mean += review.duration_ms;
  mean /= static_cast<double>(reviews.size());
  double squares = 0.0;
  for (const Review& review : reviews) squares += (review.duration_ms - mean) * (review.duration_ms - mean);
  const double deviation = std::sqrt(squares / static_cast<double>(reviews.size()));
  if (deviation <= std::numeric_limits<double>::epsilon()) return 0.0;
  return (reviews.back().duration_ms - mean) / deviation;
}

srs::TutorSignals mode_signals(const TutorSignals& s) {
  srs::TutorSignals out;
  out.card_state = s.card_state;
  out.last_rating = s.last_rating;
  out.difficulty = s.difficulty;
  out.stability = s.stability;
  out.ease_factor = s.ease_factor;
  out.retrievability = s.retrievability;
  out.elapsed_days = s.elapsed_days;
  out.slowness = s.duration_z;
  out.interval = s.interval;
  out.lapses = s.lapses;
  out.is_leech = s.is_leech;
  out.lapse_velocity = s.lapse_velocity;
  out.recent_again_streak = s.recent_again_streak;
  return out;
}

// The owner's decay, or the default when the deck or its owner's
// parameters cannot be read.
double deck_decay(store::Connection conn, std::string_view deck_id) {
  auto deck = store::DeckRepo(conn).find_by_id(deck_id);
  // A failed deck read falls back instead of failing the profile, unlike the card and review reads
  // in build_profile.
  if (!deck || !*deck) return kDefaultDecay;
  return store::PrefsRepo(conn).decay_w20((*deck)->user_id);
}

}  // namespace

std::string_view tutor_headline(srs::TutorMode mode) {
  switch (mode) {
    case srs::TutorMode::Remediation: return "Sticking point \u2014 let's re-learn this";
    case srs::TutorMode::Struggling: return "This one's tricky \u2014 let's break it down";
    case srs::TutorMode::Consolidating: return "Still settling in \u2014 reinforcing this";
    case srs::TutorMode::Confirming: return "Well mastered \u2014 a quick nuance";
    case srs::TutorMode::Neutral: return "";
  }
  return "";
}

TutorProfile profile_from_history(const Card& card, const std::vector<Review>& reviews, std::int64_t now_unix,
                                  double decay) {
  TutorSignals s;
  s.card_state = card.card_state;
  s.difficulty = card.difficulty;
  s.stability = card.stability;
  s.ease_factor = card.ease_factor;
  s.interval = card.interval;
  s.lapses = card.lapses;
  s.is_leech = card.is_leech;
  s.elapsed_days = store::elapsed_days(card.last_review, now_unix);
  s.retrievability = retrievability(s.elapsed_days, card.stability, decay);
  // With 11 reviews the window starts at index 3 and covers the last eight; with eight or fewer it
  // covers the whole log.
  const std::size_t window_start = reviews.size() > kVelocityWindow ? reviews.size() - kVelocityWindow : 0;
  s.lapse_velocity = static_cast<std::int32_t>(
      std::count_if(reviews.begin() + static_cast<std::ptrdiff_t>(window_start), reviews.end(), is_again));
  // Counts back from the latest review and stops at the first other rating; unlike lapse_velocity
  // it is not capped at eight.
  for (auto it = reviews.rbegin(); it != reviews.rend() && is_again(*it); ++it) ++s.recent_again_streak;
  s.duration_z = duration_z(reviews);
  if (!reviews.empty()) {
    if (auto rating = srs::parse_rating(reviews.back().rating)) s.last_rating = std::string(srs::rating_text(*rating));
  }
  TutorProfile profile;
  profile.card_id = card.id;
  // The mode is resolved while the signals are still intact; they are moved into the profile just
  // below.
  profile.mode = srs::resolve_mode(mode_signals(s));
  profile.headline = std::string(tutor_headline(profile.mode));
  profile.signals = std::move(s);
  return profile;
}

Result<TutorProfile> TutorService::build_profile(std::string_view card_id, std::string_view user_id,
                                                 std::int64_t now_unix) const {
  auto card = store::CardRepo(conn_).find_by_id_for_user(card_id, user_id);
  if (!card) return fail(card.error());
  if (!*card) return fail(TravikError::not_found("card", std::string(card_id)));
  auto reviews = store::ReviewRepo(conn_).find_by_card_chronological(card_id);
  if (!reviews) return fail(reviews.error());
  return profile_from_history(**card, *reviews, now_unix, deck_decay(conn_, (*card)->deck_id));
}

Result<DeckStruggleProfile> TutorService::deck_struggle_profile(std::string_view deck_id, std::string_view user_id,
                                                                std::int64_t now_unix) const {
  DeckStruggleProfile profile;
  profile.deck_id = std::string(deck_id);
  auto deck = store::DeckRepo(conn_).find_by_id(deck_id);
  if (!deck) return fail(deck.error());
  // A missing deck and another user's deck give the same empty result, so the caller cannot tell
  // them apart.
  if (!*deck || (*deck)->user_id != user_id) return profile;

  auto cards = store::CardRepo(conn_).find_by_deck(deck_id);
  if (!cards) return fail(cards.error());
  auto reviews = store::ReviewRepo(conn_).find_by_deck_chronological(deck_id);
  if (!reviews) return fail(reviews.error());
  // The deck's owner is known to be this user by now, so one decay serves all its cards.
  const double decay = store::PrefsRepo(conn_).decay_w20(user_id);
  std::unordered_map<std::string, std::vector<Review>> by_card;
  // Appending in log order keeps each card's reviews oldest first, as profile_from_history needs.
  // The map key is copied from card_id before push_back moves the review.
  for (Review& review : *reviews) by_card[review.card_id].push_back(std::move(review));

  static const std::vector<Review> kNone;
  for (const Card& card : *cards) {
    auto found = by_card.find(card.id);
    switch (profile_from_history(card, found == by_card.end() ? kNone : found->second, now_unix, decay).mode) {
      case srs::TutorMode::Remediation: ++profile.remediation_count; break;
      case srs::TutorMode::Struggling: ++profile.struggling_count; break;
      case srs::TutorMode::Consolidating: ++profile.consolidating_count; break;
      case srs::TutorMode::Confirming: ++profile.confirming_count; break;
      case srs::TutorMode::Neutral: ++profile.neutral_count; break;
    }
  }
  // Stable, and a NaN compares as neither greater nor smaller.
  std::vector<const Card*> order;
  for (const Card& card : *cards) order.push_back(&card);
  // Difficulty 8 with stability 3 comes before difficulty 8 with stability 10, and both before
  // difficulty 5.
  std::stable_sort(order.begin(), order.end(), [](const Card* a, const Card* b) {
    if (a->difficulty > b->difficulty) return true;
    if (a->difficulty < b->difficulty) return false;
    return a->stability < b->stability;
  });
  for (std::size_t i = 0; i < std::min(kHardestCards, order.size()); ++i)
    profile.hardest_card_ids.push_back(order[i]->id);
  return profile;
}

}  // namespace travik::ai
