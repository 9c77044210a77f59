/*
 * Answers the AI settings sections from the application's database facade, waiting for each result
 * on the calling thread and turning facade errors into display text.
 */
#include "ai_settings_core.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::tutor {
namespace {

// Takes the result as an rvalue so that a list of models or a summary is moved out, not copied.
template <class T>
std::expected<T, QString> plain(facade::FfiResult<T>&& result) {
  if (!result) return std::unexpected(QString::fromStdString(result.error().display()));
  return std::move(*result);
}

}  // namespace

std::expected<facade::FfiProviderStatus, QString> FacadeAiSettingsCore::check_provider_status(
    const facade::FfiAiProviderConfig& config) {
  // The source is asked anew at each call, since the database may have gone since available() was
  // asked. An unset source and a null database give the same error.
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  return plain(db->check_provider_status(config).await());
}

std::expected<std::vector<std::string>, QString> FacadeAiSettingsCore::list_ai_models(
    const facade::FfiAiProviderConfig& config) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  return plain(db->list_ai_models(config).await());
}

std::expected<facade::FfiCostSummary, QString> FacadeAiSettingsCore::get_cost_summary(const std::string& install_id,
                                                                                      const std::string& month) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  return plain(db->get_cost_summary(install_id, month).await());
}

}  // namespace travik::features::tutor
