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
#include "generate_frame.h"
#include "staged_cards_model.h"
#include "staged_drafts.h"

namespace travik::features::generate {

class StagingViewModel : public QObject, public StagedDrafts {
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
  // Works in `screen` (its core, deck and banner), which must outlive it.
  StagingViewModel(GenerateFrame& screen, QObject* parent);

  QVariantList pending_cards() const;
  StagedCardsModel* staged_cards() const { return staged_; }
  int pending_count() const { return static_cast<int>(pending_.size()); }
  int selected_pending_count() const;
  bool show_discard_confirm() const { return show_discard_confirm_; }
  void set_show_discard_confirm(bool show);
  const std::vector<facade::FfiPendingCard>& pending_records() const override { return pending_; }
  void replace(std::vector<facade::FfiPendingCard> cards) override;
  bool set_back(const std::string& card_id, const std::string& back) override;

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
  // A draft was deleted: its source has one draft fewer awaiting review.
  void draftDeleted();
  // Every draft left (approved or discarded): their sources have none
  // awaiting review, and the job that drafted them is over.
  void draftsCleared();

 private:
  // The staged draft `card_id` now reads so; nothing when it is no longer staged.
  void patch_pending(const std::string& card_id, const std::string& front, const std::string& back, bool selected);

  GenerateFrame& screen_;
  std::vector<facade::FfiPendingCard> pending_;
  StagedCardsModel* staged_ = nullptr;  // a child, kept in step with pending_
  bool show_discard_confirm_ = false;
};

}  // namespace travik::features::generate
