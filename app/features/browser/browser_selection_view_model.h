// The card browser's multi-selection and its bulk actions: delete, flag,
// suspend, move, and the tags of the selected cards, with the texts of their
// sheets and confirmations.
//
// It follows the results it is given: after every search the selection
// keeps only the loaded cards, and a bulk action sends only selected cards
// that are still loaded. A stored action empties the selection, leaves
// selection mode and says what it stored (changeStored, and cardsDeleted or
// tagCreated); a failed one keeps both and says why in `actionError`, never
// in the screen's `error`.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "browser_core.h"
#include "browser_results_view_model.h"
#include "browser_route.h"

namespace travik::features::browser {

class BrowserSelectionViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The browser view model owns its selection")
  Q_PROPERTY(bool isMultiSelectMode READ multi_select WRITE setMultiSelectMode NOTIFY selectionChanged)
  // The selected cards among the loaded ones, in the rows' order.
  Q_PROPERTY(QStringList selectedCards READ selected_cards NOTIFY selectionChanged)
  Q_PROPERTY(int selectedCount READ selected_count NOTIFY selectionChanged)
  // Every tag any selected card carries, by name: [{ id, name }];
  // filled by loadSelectionTags().
  Q_PROPERTY(QVariantList selectionTags READ selection_tags NOTIFY selectionTagsChanged)
  // The last failed bulk action; empty otherwise.
  Q_PROPERTY(QString actionError READ action_error NOTIFY actionErrorChanged)

 public:
  // Runs its actions through `route`, on the rows of `results`; both
  // outlive it.
  BrowserSelectionViewModel(BrowserRoute& route, const BrowserResultsViewModel& results, QObject* parent = nullptr);

  bool multi_select() const { return multi_select_; }
  QStringList selected_cards() const;
  int selected_count() const { return int(selected_.size()); }
  QVariantList selection_tags() const;
  QString action_error() const { return action_error_; }

  Q_INVOKABLE void setMultiSelectMode(bool on);
  Q_INVOKABLE void toggleSelection(const QString& card_id);
  // Every loaded card, on every page.
  Q_INVOKABLE void selectAll();
  // Empties the selection and leaves multi-select mode.
  Q_INVOKABLE void cancelSelection();
  Q_INVOKABLE void loadSelectionTags();
  Q_INVOKABLE void addTagToSelection(const QString& tag_id);
  Q_INVOKABLE void removeTagFromSelection(const QString& tag_id);
  // Creates the tag (or takes the one of that name) and adds it to the
  // selection; a blank name does nothing.
  Q_INVOKABLE void createAndAddTagToSelection(const QString& name);
  Q_INVOKABLE void bulkDelete();
  Q_INVOKABLE void bulkFlag(int flag);
  Q_INVOKABLE void bulkSuspend(bool suspend);
  // Moves the selected cards that are still shown to the deck.
  Q_INVOKABLE void bulkMove(const QString& deck_id);

  // The texts of the confirmations and sheets.
  Q_INVOKABLE QString deleteDialogTitle(int count) const;
  Q_INVOKABLE QString deleteDialogConfirm(int count) const;
  Q_INVOKABLE QString suspendDialogTitle(int count) const;
  Q_INVOKABLE QString tagSheetSubtitle(int count) const;
  Q_INVOKABLE QString moveSheetSubtitle(int count) const;
  Q_INVOKABLE QString tagRowStatus(bool applied, int count) const;
  Q_INVOKABLE QString tagRowAccessibility(const QString& name, bool applied, int count) const;

 signals:
  void selectionChanged();
  void selectionTagsChanged();
  void actionErrorChanged();
  // A bulk action or a tagging stored its change.
  void changeStored();
  // The next two carry C++ values, for the screen to pass on (not for QML).
  // The cards a stored deletion removed (before changeStored).
  void cardsDeleted(const std::vector<std::string>& card_ids);
  // A tag the core made (or found by that name) for the selection, whether
  // or not the tagging then stored.
  void tagCreated(const facade::FfiTag& tag);

 private:
  using BulkCall = std::function<CoreResult<void>(BrowserCore&, const std::vector<std::string>&)>;
  // The selected ids among the loaded rows, in the rows' order.
  std::vector<std::string> shown_selection() const;
  // New rows arrived: keeps only the selected cards that are still loaded.
  void keep_loaded();
  void set_action_error(const QString& text);
  void run_bulk(BulkCall call, bool clears_selection_tags, bool deletes);
  void finish_bulk(const std::vector<std::string>& ids, bool clears_selection_tags, bool deletes);

  BrowserRoute& route_;
  const BrowserResultsViewModel& results_;
  bool multi_select_ = false;
  std::set<std::string> selected_;
  std::vector<facade::FfiTag> selection_tags_;
  QString action_error_;
};

}  // namespace travik::features::browser
