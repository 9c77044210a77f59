// ReviewCore over the application's facade, read afresh at each call.
#pragma once

#include "app/shell/frame/app_services.h"
#include "review_core.h"

namespace travik::features::review {

// Holds the source of the database and not the database itself, so an idle object keeps none
// alive. Methods that return a CoreResult report a missing database as an error; is_open() and
// media_dir() show it as false and as an empty string.
class FacadeReviewCore final : public ReviewCore {
 public:
  // An empty source is accepted and acts like a closed database, since db() tests it before the
  // call.
  explicit FacadeReviewCore(app::CoreSource core) : core_(std::move(core)) {}

  bool is_open() const override;
  std::string media_dir() const override;
  CoreResult<bool> show_timer(const std::string& user_id) override;
  CoreResult<std::vector<facade::FfiCard>> due_cards(const std::string& deck_id, const std::string& user_id,
                                                     const std::string& today, const std::string& now) override;
  CoreResult<facade::FfiIntervalPreview> preview_intervals(const std::string& card_id, const std::string& user_id,
                                                           const std::string& now) override;
  CoreResult<std::optional<facade::FfiStreakResult>> submit_review(const std::string& card_id,
                                                                   travik::review::Rating rating,
                                                                   const std::string& user_id, const std::string& now,
                                                                   std::int32_t duration_ms) override;
  CoreResult<std::int32_t> award_review_gems(const std::string& user_id, std::int32_t count, bool is_double) override;
  CoreResult<std::int32_t> award_session_bonus(const std::string& user_id, bool is_double) override;
  CoreResult<bool> is_double_gems_active(const std::string& user_id, const std::string& now) override;
  CoreResult<void> flag_card(const std::string& card_id, std::int32_t flag) override;
  CoreResult<void> suspend_card(const std::string& card_id) override;
  CoreResult<void> update_card(const std::string& card_id, const std::string& front, const std::string& back) override;
  CoreResult<facade::FfiCard> card(const std::string& card_id) override;
  CoreResult<int> studied_today(const std::string& user_id) override;
  CoreResult<std::string> strip_html(const std::string& html) override;

 private:
  // Calling an empty std::function would throw, hence the test. Callers must keep the returned
  // pointer in a local while they use the database: their share keeps it alive even if the
  // application lets go of its own in the middle of the call.
  std::shared_ptr<facade::TravikDatabase> db() const { return core_ ? core_() : nullptr; }
  app::CoreSource core_;
};

}  // namespace travik::features::review
