// The collection's weak spots, found without a model: the weakest cards,
// the decks with the highest share of weak cards and the leech count.
#pragma once

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "weak_card_finder.h"

namespace travik::features {

class WeakSpotsViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(QVariantList weakCards READ weak_cards NOTIFY changed)
  Q_PROPERTY(QVariantList weakDecks READ weak_decks NOTIFY changed)
  Q_PROPERTY(int leechCount READ leech_count NOTIFY changed)
  Q_PROPERTY(int totalCardsScanned READ total_scanned NOTIFY changed)
  // The screen's line, the section's count line and the leech badge.
  Q_PROPERTY(QString introText READ intro_text NOTIFY changed)
  Q_PROPERTY(QString countText READ count_text NOTIFY changed)
  Q_PROPERTY(QString leechText READ leech_text NOTIFY changed)
  Q_PROPERTY(QString leechSpoken READ leech_spoken NOTIFY changed)

 public:
  explicit WeakSpotsViewModel(QObject* parent = nullptr);
  WeakSpotsViewModel(std::shared_ptr<explanations::WeakCardFinder> finder, QThreadPool* pool,
                     QObject* parent = nullptr);

  bool loaded() const { return report_.has_value(); }
  QVariantList weak_cards() const;
  QVariantList weak_decks() const;
  int leech_count() const { return report_ ? std::max(report_->leech_count, 0) : 0; }
  int total_scanned() const { return report_ ? report_->total_cards_scanned : 0; }
  QString intro_text() const;
  QString count_text() const;
  QString leech_text() const;
  QString leech_spoken() const;

  // Reads the report again (a card was fixed, the screen came back).
  Q_INVOKABLE void load();

 signals:
  void changed();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  std::shared_ptr<explanations::WeakCardFinder> finder_;
  std::optional<facade::FfiWeakSpotsReport> report_;
};

}  // namespace travik::features
