// The audit of one deck: its weak cards (found without a model), with a
// summary line, or what went wrong.
#pragma once

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "weak_card_finder.h"

namespace travik::features {

class DeckAuditViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString deckId MEMBER deck_id_ NOTIFY deckIdChanged)
  Q_PROPERTY(bool hasReport READ has_report NOTIFY changed)
  // The weak cards (weak_card_for_qml), in the deck's order.
  Q_PROPERTY(QVariantList candidates READ candidates NOTIFY changed)
  Q_PROPERTY(int totalCards READ total_cards NOTIFY changed)
  Q_PROPERTY(bool isLoading READ is_loading NOTIFY changed)
  // "1 weak card out of 40"; empty without a report.
  Q_PROPERTY(QString summaryText READ summary_text NOTIFY changed)
  // The words for a deck without weak cards.
  Q_PROPERTY(QString cleanText READ clean_text NOTIFY changed)

 public:
  explicit DeckAuditViewModel(QObject* parent = nullptr);
  DeckAuditViewModel(std::shared_ptr<explanations::WeakCardFinder> finder, QThreadPool* pool,
                     QObject* parent = nullptr);

  bool has_report() const { return report_.has_value(); }
  QVariantList candidates() const;
  int total_cards() const { return report_ ? static_cast<int>(report_->total_cards) : 0; }
  bool is_loading() const { return loading_; }
  QString summary_text() const;
  QString clean_text() const;

  // Runs the audit again (nothing while one runs); the old report goes first.
  Q_INVOKABLE void audit();

 signals:
  void deckIdChanged();
  void changed();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  std::shared_ptr<explanations::WeakCardFinder> finder_;
  QString deck_id_;
  std::optional<facade::FfiDeckAuditReport> report_;
  bool loading_ = false;
};

}  // namespace travik::features
