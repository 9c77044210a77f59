// The card browser's editor panel: the open card, the edit buffers of every
// card the user opened, and the save. Only a card among the results it is
// given opens, and when new rows arrive a clean open card shows what was
// stored. Opening another card keeps this one's unsaved edits; a card's
// buffers count as saved once the core stored them (changeStored). A failed
// save shows only in `saveError`.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <string>
#include <vector>

#include "browser_card.h"
#include "browser_results_view_model.h"
#include "browser_route.h"
#include "editor_buffers.h"

namespace travik::features::browser {

class BrowserEditorViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The browser view model owns its editor panel")
  Q_PROPERTY(QString activeCardId READ active_card_id NOTIFY editorChanged)
  // The open card's row, or an empty map when it is not among the rows.
  Q_PROPERTY(QVariantMap activeCard READ active_card NOTIFY editorChanged)
  Q_PROPERTY(bool hasActiveCard READ has_active_card NOTIFY editorChanged)
  Q_PROPERTY(QString editFrontBody READ edit_front_body NOTIFY editorChanged)
  Q_PROPERTY(QString editBackBody READ edit_back_body NOTIFY editorChanged)
  Q_PROPERTY(QString editCss READ edit_css NOTIFY editorChanged)
  Q_PROPERTY(bool isDirty READ is_dirty NOTIFY editorChanged)
  Q_PROPERTY(bool isSaving READ is_saving NOTIFY editorChanged)
  // Cards other than the open one whose unsaved edits are kept.
  Q_PROPERTY(int otherUnsavedCount READ other_unsaved_count NOTIFY editorChanged)
  Q_PROPERTY(QString saveError READ save_error NOTIFY editorChanged)

 public:
  // Saves through `route`; opens the rows of `results`. Both outlive it.
  BrowserEditorViewModel(BrowserRoute& route, const BrowserResultsViewModel& results, QObject* parent = nullptr);

  QString active_card_id() const;
  QVariantMap active_card() const;
  bool has_active_card() const { return active_row() != nullptr; }
  QString edit_front_body() const;
  QString edit_back_body() const;
  QString edit_css() const;
  bool is_dirty() const { return buffers_.current_dirty(); }
  bool is_saving() const { return saves_in_flight_ > 0; }
  int other_unsaved_count() const { return int(buffers_.other_unsaved().size()); }
  QString save_error() const { return save_error_; }

  // The open card's loaded row; null when no card is open or it is not
  // among the rows.
  const BrowserCard* active_row() const;
  // Drops the buffers of cards that no longer exist.
  void forget_cards(const std::vector<std::string>& card_ids);

  // Opens a loaded card; another id does nothing.
  Q_INVOKABLE void openCard(const QString& card_id);
  Q_INVOKABLE void closeEditor();
  // field: "front", "back" or "css".
  Q_INVOKABLE void editField(const QString& field, const QString& text);
  // Saves the open card's buffers; they count as saved once the core stored them.
  Q_INVOKABLE void saveActiveCard();

 signals:
  void editorChanged();
  // A save stored the open card's buffers.
  void changeStored();

 private:
  // New rows arrived: a clean open card shows what was stored; unsaved
  // edits stay as they are.
  void reread_open_card();

  BrowserRoute& route_;
  const BrowserResultsViewModel& results_;
  EditorBuffers buffers_;
  int saves_in_flight_ = 0;
  QString save_error_;
};

}  // namespace travik::features::browser
