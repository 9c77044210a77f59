// The generate screen's staging area: the drafted cards awaiting review,
// as a list and as a row model, and what the learner does with them: edit,
// select, delete one, discard all, approve the selected into the deck.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <string>
#include <vector>

#include "core/facade/ai_types.h"
#include "staged_cards_model.h"

namespace travik::features::generate {

class GenerateViewModel;

class StagingViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The generate view model owns its staging area")
  Q_PROPERTY(QVariantList pendingCards READ pending_cards NOTIFY pendingCardsChanged)
  // The same drafts as a list model that changes row by row, for the list.
  Q_PROPERTY(travik::features::generate::StagedCardsModel* stagedCards READ staged_cards CONSTANT)
  Q_PROPERTY(int pendingCount READ pending_count NOTIFY pendingCardsChanged)
  Q_PROPERTY(int selectedPendingCount READ selected_pending_count NOTIFY pendingCardsChanged)
  Q_PROPERTY(
      bool showDiscardConfirm READ show_discard_confirm WRITE set_show_discard_confirm NOTIFY discardConfirmChanged)

 public:
  // A child of `screen`, whose core, deck, banner and sources it uses.
  explicit StagingViewModel(GenerateViewModel& screen);

  QVariantList pending_cards() const;
  StagedCardsModel* staged_cards() const { return staged_; }
  int pending_count() const { return static_cast<int>(pending_.size()); }
  int selected_pending_count() const;
  bool show_discard_confirm() const { return show_discard_confirm_; }
  void set_show_discard_confirm(bool show);
  const std::vector<facade::FfiPendingCard>& pending_records() const { return pending_; }

  // The drafts become `cards` (a job's drafts, or none).
  void replace(std::vector<facade::FfiPendingCard> cards);
  // The staged draft `card_id` now has `back` as stored; false when it is
  // no longer staged.
  bool set_back(const std::string& card_id, const std::string& back);

  Q_INVOKABLE void updatePendingCard(const QString& id, const QString& front, const QString& back, bool selected);
  Q_INVOKABLE void deletePendingCard(const QString& id);
  Q_INVOKABLE void discardAllPendingCards();
  Q_INVOKABLE void approveSelectedCards();

  // Texts of the staging area.
  Q_INVOKABLE QString selectionText() const;
  Q_INVOKABLE QString approveButtonText() const;
  Q_INVOKABLE QString discardMessage() const;

 signals:
  void pendingCardsChanged();
  void discardConfirmChanged();

 private:
  // The staged draft `card_id` now reads so; nothing when it is no longer staged.
  void patch_pending(const std::string& card_id, const std::string& front, const std::string& back, bool selected);

  GenerateViewModel& screen_;
  std::vector<facade::FfiPendingCard> pending_;
  StagedCardsModel* staged_ = nullptr;  // a child, kept in step with pending_
  bool show_discard_confirm_ = false;
};

}  // namespace travik::features::generate
