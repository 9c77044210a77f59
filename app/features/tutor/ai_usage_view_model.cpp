/*
 * Shows this month's AI usage for this installation as three short texts. loadUsage() fetches one
 * summary through the core, and the texts are worked out from it each time they are read. Until a
 * summary is there, each of them shows a dash.
 */
#include "ai_usage_view_model.h"

#include <QDate>

#include "app/shell/ai/ai_config.h"
#include "tutor/logic/usage_texts.h"

namespace travik::features::tutor {
namespace {

const QString kNoFigure = QStringLiteral("—");

}  // namespace

AiUsageViewModel::AiUsageViewModel(QObject* parent) : AsyncViewModel(parent) {}

AiUsageViewModel::AiUsageViewModel(std::shared_ptr<AiUsageCore> core, QThreadPool* pool, QObject* parent)
    : AsyncViewModel(parent, pool), core_(std::move(core)) {}

void AiUsageViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // Only the core is replaced: nothing is loaded here, and figures already shown stay until
  // loadUsage() is called.
  if (services) core_ = std::make_shared<FacadeAiSettingsCore>(services->core_source());
}

QString AiUsageViewModel::current_month() const {
  // The month follows the local date, so the figures turn to a new month at local midnight.
  const QDate today = clock().today_local();  // QDate is Gregorian
  return QString::fromStdString(::travik::tutor::usage_month_key(today.year(), today.month()));
}

QString AiUsageViewModel::install_id() const { return app::ai_config::install_id(app::settings_file_of(services())); }

QString AiUsageViewModel::tokens_text() const {
  if (!summary_) return kNoFigure;
  return QString::fromStdString(
      ::travik::tutor::usage_tokens_text(summary_->total_input_tokens, summary_->total_output_tokens));
}

QString AiUsageViewModel::cost_text() const {
  if (!summary_) return kNoFigure;
  return QString::fromStdString(::travik::tutor::usage_cost_text(summary_->total_est_usd_cents));
}

QString AiUsageViewModel::cache_text() const {
  if (!summary_) return kNoFigure;
  return QString::fromStdString(::travik::tutor::usage_cache_text(summary_->cache_hit_count, summary_->call_count));
}

void AiUsageViewModel::loadUsage() {
  if (!core_ || !core_->available()) return;  // quietly: the figures stay "—"
  is_loading_ = true;
  emit changed();
  using Loaded = std::expected<facade::FfiCostSummary, QString>;
  // The installation id and month are worked out here, before the task runs, and travel with it as
  // copies. A load that runs past the end of a month still asks for the month in which it began.
  run_load<Loaded>(
      [core = core_, id = install_id().toStdString(), month = current_month().toStdString()]() -> app::Outcome<Loaded> {
        return core->get_cost_summary(id, month);
      },
      [this](Loaded& loaded) {
        is_loading_ = false;
        if (loaded) {
          summary_ = *loaded;
          load_error_.clear();
        } else {
          // The last summary is kept, so earlier figures stay on view beside the error. The error
          // text in turn stays until a load succeeds.
          load_error_ = "Couldn't load usage: " + loaded.error();
        }
        emit changed();
      });
}

}  // namespace travik::features::tutor
