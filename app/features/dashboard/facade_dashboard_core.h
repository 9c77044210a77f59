// DashboardCore over the application's facade, read afresh at each call.
#pragma once

#include "app/shell/frame/app_services.h"
#include "dashboard_core.h"

namespace travik::features::dashboard {

// Stores just the source, not a database, so an instance may be created before the database exists
// and starts working once the source delivers one.
class FacadeDashboardCore final : public DashboardCore {
 public:
  explicit FacadeDashboardCore(app::CoreSource core) : core_(std::move(core)) {}

  // The answer holds for this moment only. The other methods check again themselves, so a true
  // here does not spare callers from handling their failures.
  bool available() const override { return core_ && core_(); }
  CoreResult<std::optional<DashboardSnapshot>> load(const std::string& user_id) override;
  CoreResult<void> create_deck(const std::string& user_id, const std::string& name,
                               const std::string& description) override;
  CoreResult<void> set_deck_parent(const std::string& deck_id, const std::string& parent_id) override;
  CoreResult<void> delete_deck(const std::string& deck_id) override;
  CoreResult<void> dismiss_streak_alert(const std::string& user_id) override;
  CoreResult<ArchiveImport> import_deck_archive(const std::string& user_id, const std::string& bytes) override;
  CoreResult<PackageImport> import_package(const std::string& user_id, const std::string& path) override;

 private:
  // May be empty; then available() is false.
  app::CoreSource core_;
};

}  // namespace travik::features::dashboard
