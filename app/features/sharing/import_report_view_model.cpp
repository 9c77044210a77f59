/*
 * The report getters read one optional report that load() fills: before that call they give empty
 * values and state() gives Loading, and reportChanged tells the screen to read them again. Saving
 * the summary image runs beside this with three fields and a signal of its own. A pool thread
 * writes the file, then posts the outcome back to the main thread, where those fields change.
 */
#include "import_report_view_model.h"

#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QThreadPool>
#include <QVariantMap>

#include "file_save.h"
#include "app/ui/text/core_text.h"

namespace travik::features::sharing {
namespace {

using ui::q;

ImportReportViewModel::Badge badge_of(BadgeStatus status) {
  switch (status) {
    case BadgeStatus::clean: return ImportReportViewModel::Badge::Clean;
    case BadgeStatus::warning: return ImportReportViewModel::Badge::Warning;
    case BadgeStatus::failed: return ImportReportViewModel::Badge::Failed;
  }
  return ImportReportViewModel::Badge::Clean;
}

// Passed to count_summary() as its CountFormatter; a default-made QLocale follows the
// application's default locale, so 1234 reads "1,234" in US English.
std::string grouped_in_locale(int64_t count) { return QLocale().toString(qlonglong{count}).toStdString(); }

}  // namespace

void ImportReportViewModel::load(const facade::FfiImportResult& result, const QString& deck_name,
                                 const QString& file_name, bool verified) {
  report_ = build_import_report(result, deck_name.toStdString(), file_name.toStdString(), verified);
  emit reportChanged();
}

ImportReportViewModel::State ImportReportViewModel::state() const {
  if (!report_) return State::Loading;
  switch (report_->outcome) {
    case ReportOutcome::success: return State::Success;
    case ReportOutcome::partial_success: return State::PartialSuccess;
    case ReportOutcome::failure: return State::Failure;
  }
  return State::Loading;
}

void ImportReportViewModel::saveShareImage(const QUrl& chosen, const QImage& image) {
  // A second call during a save is dropped without a message, so one finished save can't overwrite
  // the state of another.
  if (saving_share_image_ || !pool_) return;
  auto target = chosen_save_path(chosen, QStringLiteral(".png"));
  if (!target) {
    set_share_image_state(false, target.error(), true);
    return;
  }
  // Set before the worker starts: this turns on the guard above and clears the previous save's
  // message.
  set_share_image_state(true, {}, false);
  // This object may be destroyed while the worker still writes, so the pointer is tested only in
  // the posted lambda, on the main thread. The image, path and poster are copied into the worker,
  // which therefore reads no member.
  QPointer<ImportReportViewModel> self(this);
  // Back on the main thread; dropped once the report is gone.
  pool_->start([self, image, target = *target, post = post_.poster()] {
    auto saved = save_png(image, target);
    const QString message = saved ? QStringLiteral("Saved the summary image to ") + target
                                  : QStringLiteral("Couldn't save the summary image. ") + saved.error();
    const bool failed = !saved.has_value();
    post([self, message, failed] {
      if (self) self->set_share_image_state(false, message, failed);
    });
  });
}

// The three fields share one signal, so they are all assigned before it is emitted; a call that
// changes none of them emits nothing.
void ImportReportViewModel::set_share_image_state(bool saving, const QString& message, bool failed) {
  if (saving_share_image_ == saving && share_image_message_ == message && share_image_failed_ == failed) return;
  saving_share_image_ = saving;
  share_image_message_ = message;
  share_image_failed_ = failed;
  emit shareImageChanged();
}

QString ImportReportViewModel::failure_message() const { return report_ ? q(report_->failure_message) : QString(); }
QString ImportReportViewModel::deck_name() const { return report_ ? q(report_->deck_name) : QString(); }
QUrl ImportReportViewModel::suggested_image_file() const {
  return suggested_save_file(QDir::homePath(), deck_name(), QStringLiteral(".png"));
}
QString ImportReportViewModel::source_label() const { return report_ ? q(report_->source_label) : QString(); }

QVariantList ImportReportViewModel::rows() const {
  if (!report_) return {};
  QVariantList rows;
  for (ReportCategory category : kReportCategories) {
    QVariantList warnings;
    // A category without warnings has no entry in the map; its row is still added, with an empty
    // warnings list.
    if (const auto found = report_->warnings_by_category.find(category); found != report_->warnings_by_category.end()) {
      for (const WarningDetail& detail : found->second) {
        warnings.append(QVariantMap{{"summary", q(detail.summary)}, {"detail", q(detail.detail)}});
      }
    }
    rows.append(QVariantMap{
        {"title", q(std::string(report_category_title(category)))},
        {"badge", QVariant::fromValue(badge_of(report_->badge_status(category)))},
        {"summary", q(report_->count_summary(category, grouped_in_locale))},
        {"warnings", warnings},
    });
  }
  return rows;
}

}  // namespace travik::features::sharing
