// Scheduling around the answer: interval previews, the learner's FSRS
// weights with reset and fitting, the retention forecast and the memory-sky
// snapshot. The scheduler's functions are pure; the store work around them
// runs under the database mutex, and the weight fit runs without it.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>

#include "core/facade/fit_histories.h"
#include "core/facade/travik_database.h"
#include "core/srs/fsrs.h"
#include "core/srs/interval_preview.h"
#include "core/srs/optimizer.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/preferences_repo.h"
#include "core/store/repos/review_repo.h"
#include "core/store/services/forecast_service.h"
#include "core/store/services/sky_service.h"

namespace travik::facade {

namespace {

constexpr srs::OptimizerConfig kFitConfig{.max_epochs = 100, .min_reviews = 100, .regularization = 0.01};

// A user without a row gets the default settings in memory and nothing is written, so the reading
// operations leave the store as it was. A lookup that fails is passed on as an error and does not
// fall back to the defaults.
FfiResult<UserPreferences> preferences_or_default(store::Connection conn, const std::string& user_id) {
  auto row = store::PrefsRepo(conn).find_by_user(user_id);
  if (!row) return ffi_fail(FfiError::from(row.error()));
  if (!*row) return store::default_preferences(user_id);
  // The two dereferences unwrap first the result and then the optional inside it; both were
  // checked above.
  return std::move(**row);
}

// The stored form: a flat JSON array, each number in the shortest text that
// reads back to the same value. A weight that is not a finite number has no
// JSON form; storing anything in its place would leave a vector that no
// later answer could read.
FfiResult<std::string> weights_json(const srs::Weights& weights) {
  // The first bad weight ends the loop and is named by its index counted from 0, so "weight 3" is
  // the fourth one.
  for (size_t i = 0; i < weights.size(); ++i) {
    if (!std::isfinite(weights[i])) {
      return ffi_fail(FfiError::database(fmt::format("Serialize params: weight {} is not a finite number", i)));
    }
  }
  // Weights 0.4, 1.5 and 2.25, for example, become "[0.4,1.5,2.25]".
  return fmt::format("[{}]", fmt::join(weights, ","));
}

// Replaces only the weights of the user's settings (creating the row with
// the default settings when there is none); read and written under one hold
// of the mutex, so a settings change made meanwhile survives.
FfiResult<void> store_weights(store::Connection conn, const std::string& user_id, const std::string& json) {
  auto preferences = preferences_or_default(conn, user_id);
  // Stops before the write when the row cannot be read: the upsert below stores the whole record,
  // so going on with defaults would wipe the learner's other settings.
  if (!preferences) return ffi_fail(preferences.error());
  preferences->fsrs_parameters = json;
  return lift(store::PrefsRepo(conn).upsert(*preferences));
}

// Turns the review log into the fit's input. The reviews are grouped into card histories, each
// history is replayed by itself, and the replayed reviews are joined in the order of the histories
// before the records are prepared. It takes no connection, so the fit can call it without holding
// the database mutex.
std::vector<srs::ReviewRecord> training_records(const std::vector<Review>& reviews) {
  std::vector<srs::ReplayedReview> replayed;
  for (const auto& history : card_histories_for_fit(reviews)) {
    auto card = srs::replay_card_history(history);
    replayed.insert(replayed.end(), card.begin(), card.end());
  }
  return srs::prepare_review_records(replayed);
}

// The braces choose the iterator-range constructor, because iterators do not convert to double;
// the list gets a copy of the weights and not two elements.
std::vector<double> as_list(const srs::Weights& weights) { return {weights.begin(), weights.end()}; }

}  // namespace

FfiRetentionForecast to_ffi(const srs::RetentionForecast& forecast) {
  FfiRetentionForecast out;
  out.points.reserve(forecast.points.size());
  for (const auto& point : forecast.points) {
    out.points.push_back({point.day_offset, point.avg_retention, point.cards_below_threshold});
  }
  out.at_risk_card_ids = forecast.at_risk_card_ids;
  out.threshold = forecast.threshold;
  // The goal stays unset when the forecast has none, which keeps a missing goal apart from one
  // whose figures are zero.
  if (forecast.goal) {
    out.goal = FfiGoalProjection{forecast.goal->target_date, forecast.goal->projected_retention_at_target,
                                 forecast.goal->on_track, forecast.goal->required_reviews_per_day};
  }
  return out;
}

// The values are matched by position. Four doubles stand next to each other here, so reordering
// the fields of FfiCardRetention without changing this line would swap figures and still compile.
FfiCardRetention to_ffi(const store::SkyStar& star) {
  return FfiCardRetention{star.card_id,   star.deck_id,    star.retrievability, star.forgetting,
                          star.stability, star.difficulty, star.lapses,         star.is_new};
}

// Builds the four button texts from the stored card and the user's settings without storing an
// answer. An empty id is refused before the mutex is taken, and an id without a card is reported
// as not found.
FfiResult<FfiIntervalPreview> TravikDatabase::preview_intervals(const std::string& card_id, const std::string& user_id,
                                                                const std::string& now) {
  if (card_id.empty()) return ffi_fail(FfiError::invalid_input("card_id cannot be empty"));
  // The return type is spelled out because the branches return different types, an error wrapper
  // and a plain record, from which a lambda cannot deduce one.
  return with_store([&](store::Connection conn) -> FfiResult<FfiIntervalPreview> {
    auto card = store::CardRepo(conn).find_by_id(card_id);
    if (!card) return ffi_fail(FfiError::from(card.error()));
    if (!*card) return ffi_fail(FfiError::from(TravikError::not_found("Card", card_id)));
    auto preferences = preferences_or_default(conn, user_id);
    if (!preferences) return ffi_fail(preferences.error());
    // The result holds a shared pointer, so the settings stay alive through the preview even if
    // another thread replaces the cache's entry in the meantime.
    auto settings = scheduler_settings_->settings_for(*preferences);
    if (!settings) return ffi_fail(FfiError::from(settings.error()));
    auto preview = srs::preview_intervals(**card, **settings, now);
    if (!preview) return ffi_fail(FfiError::from(preview.error()));
    return FfiIntervalPreview{preview->again, preview->hard, preview->good, preview->easy};
  });
}

// Parses the stored text directly instead of asking the settings cache, so weights that cannot be
// read come back as an error. For a user without a row the text of the default settings is parsed.
FfiResult<std::vector<double>> TravikDatabase::get_fsrs_parameters(const std::string& user_id) {
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<double>> {
    auto preferences = preferences_or_default(conn, user_id);
    if (!preferences) return ffi_fail(preferences.error());
    auto weights = srs::parse_params(preferences->fsrs_parameters);
    if (!weights) return ffi_fail(FfiError::from(weights.error()));
    return as_list(*weights);
  });
}

// Writes the default weights out as an explicit vector, through the same path as fitted ones, and
// returns them once the write has succeeded. The other settings of the user are kept.
FfiResult<std::vector<double>> TravikDatabase::reset_fsrs_parameters(const std::string& user_id) {
  auto json = weights_json(srs::kDefaultWeights);
  if (!json) return ffi_fail(json.error());
  auto stored = with_store([&](store::Connection conn) { return store_weights(conn, user_id, *json); });
  if (!stored) return ffi_fail(stored.error());
  return as_list(srs::kDefaultWeights);
}

// Works in three stages: the log is read under the mutex, replayed and fitted without it, and the
// weights are stored under a second hold. Reviews added during the fit are not part of it, and
// weights stored meanwhile, such as by a reset, are overwritten. Other settings changed meanwhile
// survive, since store_weights reads the row afresh.
FfiResult<FfiOptimizeResult> TravikDatabase::optimize_fsrs_parameters(const std::string& user_id) {
  auto reviews = with_store([&](store::Connection conn) -> FfiResult<std::vector<Review>> {
    auto log = store::ReviewRepo(conn).find_by_user(user_id);
    if (!log) return ffi_fail(FfiError::from(log.error()));
    // Settings that cannot be read fail now rather than after the fit.
    if (auto preferences = preferences_or_default(conn, user_id); !preferences) {
      return ffi_fail(preferences.error());
    }
    return std::move(*log);
  });
  if (!reviews) return ffi_fail(reviews.error());

  std::vector<srs::ReviewRecord> records = training_records(*reviews);
  auto fitted = srs::optimize_parameters(records, kFitConfig);
  // A fit that fails, or one that gives a weight without a JSON form, returns before the second
  // store call, so the former weights stay in use.
  if (!fitted) return ffi_fail(FfiError::from(fitted.error()));
  auto json = weights_json(fitted->parameters);
  if (!json) return ffi_fail(json.error());

  auto stored = with_store([&](store::Connection conn) { return store_weights(conn, user_id, *json); });
  if (!stored) return ffi_fail(stored.error());
  // The last figure counts the prepared records given to the fit, not the rows of the review log.
  return FfiOptimizeResult{as_list(fitted->parameters), fitted->initial_loss, fitted->final_loss,
                           static_cast<int32_t>(fitted->epochs_run), static_cast<int32_t>(records.size())};
}

// The current time comes from the caller and not from the facade's clock; the snapshot below does
// the same, so a caller can pass both the same instant.
FfiResult<FfiRetentionForecast> TravikDatabase::get_retention_forecast(const std::string& user_id,
                                                                       const std::optional<std::string>& deck_id,
                                                                       uint32_t horizon_days, int64_t now_unix) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiRetentionForecast> {
    auto forecast = store::ForecastService(conn).build_forecast(user_id, deck_id, horizon_days, now_unix);
    if (!forecast) return ffi_fail(FfiError::from(forecast.error()));
    return to_ffi(*forecast);
  });
}

FfiResult<std::vector<FfiCardRetention>> TravikDatabase::get_card_retention_snapshot(
    const std::string& user_id, const std::optional<std::string>& deck_id, int64_t now_unix) {
  // The stars are converted while the mutex is held, one record for each star and in the order the
  // service gives them.
  return with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiCardRetention>> {
    auto stars = store::SkyService(conn).build_snapshot(user_id, deck_id, now_unix);
    if (!stars) return ffi_fail(FfiError::from(stars.error()));
    std::vector<FfiCardRetention> out;
    out.reserve(stars->size());
    for (const auto& star : *stars) out.push_back(to_ffi(star));
    return out;
  });
}

}  // namespace travik::facade
