// The settings section of this installation's AI use in the current month:
// tokens, estimated cost and cache hits, summed by the core from the cost
// events recorded under the install id ("travik_install_id", else
// "unknown"). A load that succeeds clears the error row of an earlier one.
#pragma once

#include <QDateTime>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "ai_settings_core.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"

namespace travik::features::tutor {

class AiUsageViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasSummary READ has_summary NOTIFY changed)
  Q_PROPERTY(bool isLoading READ is_loading NOTIFY changed)
  // "—" until a summary is loaded.
  Q_PROPERTY(QString tokensText READ tokens_text NOTIFY changed)
  Q_PROPERTY(QString costText READ cost_text NOTIFY changed)
  Q_PROPERTY(QString cacheText READ cache_text NOTIFY changed)
  // "Couldn't load usage: ..." after a failed load; else empty.
  Q_PROPERTY(QString loadError READ load_error NOTIFY changed)

 public:
  explicit AiUsageViewModel(QObject* parent = nullptr);
  AiUsageViewModel(std::shared_ptr<AiUsageCore> core, QThreadPool* pool, QObject* parent = nullptr);

  bool has_summary() const { return summary_.has_value(); }
  bool is_loading() const { return is_loading_; }
  QString tokens_text() const;
  QString cost_text() const;
  QString cache_text() const;
  QString load_error() const { return load_error_; }

  Q_INVOKABLE void loadUsage();

  // "yyyy-MM" of today on the clock, in the Gregorian calendar.
  QString current_month() const;
  QString install_id() const;

 signals:
  void changed();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  std::shared_ptr<AiUsageCore> core_;
  std::optional<facade::FfiCostSummary> summary_;
  bool is_loading_ = false;
  QString load_error_;
};

}  // namespace travik::features::tutor
