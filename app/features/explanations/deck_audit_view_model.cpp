/*
 * Runs the audit of one deck through a finder and keeps the report for QML. audit() drops the old
 * report, raises the loading flag and starts the action; success stores the new report, and both
 * outcomes lower the flag. The getters read the stored report and give empty values while there is
 * none.
 */
#include "deck_audit_view_model.h"

#include "facade_weak_card_finder.h"
#include "logic/weak_spot_texts.h"
#include "app/shell/frame/no_database.h"

namespace travik::features {

namespace ex = travik::features::explanations;

DeckAuditViewModel::DeckAuditViewModel(QObject* parent) : AsyncViewModel(parent) {}

DeckAuditViewModel::DeckAuditViewModel(std::shared_ptr<ex::WeakCardFinder> finder, QThreadPool* pool, QObject* parent)
    : AsyncViewModel(parent, pool), finder_(std::move(finder)) {}

void DeckAuditViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // Without services the present finder stays, such as one given to the constructor.
  if (services) finder_ = std::make_shared<ex::FacadeWeakCardFinder>(services->core_source());
}

QVariantList DeckAuditViewModel::candidates() const {
  QVariantList list;
  if (report_) {
    for (const auto& card : report_->candidates) list.append(ex::weak_card_for_qml(card));
  }
  return list;
}

QString DeckAuditViewModel::summary_text() const {
  if (!report_) return {};
  return QString::fromStdString(travik::explanations::weak_summary(report_->weak_count, report_->total_cards));
}

QString DeckAuditViewModel::clean_text() const {
  if (!report_) return {};
  return QString::fromStdString(travik::explanations::clean_audit_text(report_->total_cards));
}

void DeckAuditViewModel::audit() {
  if (!finder_) {
    set_error(QString(app::kDatabaseNotAvailable));
    return;
  }
  // One audit at a time: a second call would otherwise clear the state the running one is going to
  // fill.
  if (loading_) return;
  set_error({});
  report_.reset();
  loading_ = true;
  emit changed();
  // The work captures copies of the finder, deck id and user id instead of `this`. A deckId
  // changed meanwhile does not affect the running audit, and the finder stays alive until it ends.
  run_action<facade::FfiDeckAuditReport>(
      [finder = finder_, deck = deck_id_.toStdString(), user = app::current_user_id_of(services())]()
          -> app::Outcome<facade::FfiDeckAuditReport> { return finder->audit_deck(deck, user); },
      [this](facade::FfiDeckAuditReport& report) {
        report_ = std::move(report);
        loading_ = false;
        emit changed();
      },
      [this](const QString&) {
        loading_ = false;
        emit changed();
      });
}

}  // namespace travik::features
