/*
 * Holds the latest weak-spots report and works out the property values from it each time they are
 * read. load() has the finder fetch a report in a job, stores it in report_ and emits changed(),
 * so that the bindings read again. Until the first report arrives, the lists, the intro and the
 * count line are empty, while the leech texts speak of 0.
 */
#include "weak_spots_view_model.h"

#include "facade_weak_card_finder.h"
#include "logic/weak_spot_texts.h"
#include "app/shell/frame/no_database.h"

namespace travik::features {

namespace ex = travik::features::explanations;
namespace logic = travik::explanations;

WeakSpotsViewModel::WeakSpotsViewModel(QObject* parent) : AsyncViewModel(parent) {}

WeakSpotsViewModel::WeakSpotsViewModel(std::shared_ptr<ex::WeakCardFinder> finder, QThreadPool* pool, QObject* parent)
    : AsyncViewModel(parent, pool), finder_(std::move(finder)) {}

void WeakSpotsViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // Replaces the finder whenever services arrive, even one given to the constructor; null services
  // leave it alone.
  if (services) finder_ = std::make_shared<ex::FacadeWeakCardFinder>(services->core_source());
}

QVariantList WeakSpotsViewModel::weak_cards() const {
  QVariantList list;
  if (report_) {
    for (const auto& card : report_->weak_cards) list.append(ex::weak_card_for_qml(card));
  }
  return list;
}

QVariantList WeakSpotsViewModel::weak_decks() const {
  QVariantList list;
  if (report_) {
    for (const auto& deck : report_->weak_decks) list.append(ex::weak_deck_for_qml(deck));
  }
  return list;
}

QString WeakSpotsViewModel::intro_text() const {
  if (!report_) return {};
  return QString::fromStdString(
      logic::weak_spots_intro(static_cast<long long>(report_->weak_cards.size()), report_->total_cards_scanned));
}

QString WeakSpotsViewModel::count_text() const {
  if (!report_) return {};
  // The first number is the length of the report's list, the second its scanned total: 3 entries
  // and 40 scanned give "3 weak cards out of 40 scanned".
  return QString::fromStdString(
             logic::weak_summary(static_cast<long long>(report_->weak_cards.size()), report_->total_cards_scanned)) +
         QStringLiteral(" scanned");
}

// leech_count() is never negative, so without a report this reads "0 LEECHES".
QString WeakSpotsViewModel::leech_text() const { return QString::fromStdString(logic::leech_badge(leech_count())); }
QString WeakSpotsViewModel::leech_spoken() const { return QString::fromStdString(logic::leech_spoken(leech_count())); }

void WeakSpotsViewModel::load() {
  if (!finder_) {
    set_error(QString(app::kDatabaseNotAvailable));
    return;
  }
  set_error({});
  run_load<facade::FfiWeakSpotsReport>(
      [finder = finder_, user = app::current_user_id_of(services())]() -> app::Outcome<facade::FfiWeakSpotsReport> {
        return finder->weak_spots(user);
      },
      [this](facade::FfiWeakSpotsReport& report) {
        report_ = std::move(report);
        emit changed();
      });
}

}  // namespace travik::features
