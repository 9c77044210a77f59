// The card browser, the screen's view model: the route to the core (the
// services, or a test's core), the screen's one `busy` and `error` (the
// search's), and the parts each pane of the screen works with:
//
//   search     the search text, the filters, the sort and handed-over
//              cards, and the search itself
//   results    the rows the last search found, in client pages of 50
//   selection  the multi-selection with its bulk actions
//   editor     the editor panel's buffers with their save
//   preview    what the editor panel's two previews render
//   lookups    the tags, the knowledge index's names and the decks the
//              filters and sheets offer
//
// The parts are children of this object and run their work through it, so
// an outcome that arrives after the screen is gone changes nothing. Searches
// run on a worker; a search that a newer one superseded is dropped. A change
// announced on the event bus (cards, decks, imports, approvals) searches
// again; a deck change reads the decks again. Load failures go to `error`,
// bulk failures to the selection's `actionError`, save failures to the
// editor's `saveError`; failed lookups only to the application log.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <string>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "browser_core.h"
#include "browser_editor_view_model.h"
#include "browser_lookups_view_model.h"
#include "browser_preview_view_model.h"
#include "browser_results_view_model.h"
#include "browser_search_view_model.h"
#include "browser_selection_view_model.h"

namespace travik::features {

class BrowserViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::features::browser::BrowserSearchViewModel* search READ search CONSTANT)
  Q_PROPERTY(travik::features::browser::BrowserResultsViewModel* results READ results CONSTANT)
  Q_PROPERTY(travik::features::browser::BrowserSelectionViewModel* selection READ selection CONSTANT)
  Q_PROPERTY(travik::features::browser::BrowserEditorViewModel* editor READ editor CONSTANT)
  Q_PROPERTY(travik::features::browser::BrowserPreviewViewModel* preview READ preview CONSTANT)
  Q_PROPERTY(travik::features::browser::BrowserLookupsViewModel* lookups READ lookups CONSTANT)

 public:
  explicit BrowserViewModel(QObject* parent = nullptr);
  // For tests: the core, the pool its work runs on (null: the services' pool, or one of its own)
  // and the event bus that hears "travik.cardMutated" (may be null).
  BrowserViewModel(std::shared_ptr<browser::BrowserCore> core, QThreadPool* pool, app::NotificationCenter* events,
                   QObject* parent = nullptr);


  browser::BrowserSearchViewModel* search() const { return search_; }
  browser::BrowserResultsViewModel* results() const { return results_; }
  browser::BrowserSelectionViewModel* selection() const { return selection_; }
  browser::BrowserEditorViewModel* editor() const { return editor_; }
  browser::BrowserPreviewViewModel* preview() const { return preview_; }
  browser::BrowserLookupsViewModel* lookups() const { return lookups_; }

  // ---- for the parts ----
  // Whether a core is given (the services, or a test's); without one the
  // parts' loads do nothing.
  bool has_core() const { return bool(core_); }
  // The core for one call, taken on the main thread when the call starts;
  // null without one.
  std::shared_ptr<browser::BrowserCore> pinned_core() const { return core_ ? core_() : nullptr; }
  // Whose cards these are, read on the main thread at each call.
  std::string user_id() const { return app::current_user_id_of(services()); }
  void clear_error() { set_error({}); }
  // Runs `work` on a worker as one of this screen's actions: `busy` holds
  // while it runs, a failure's text becomes `error`; nothing is applied
  // once the screen is gone.
  template <class T>
  void run(std::function<app::Outcome<T>()> work, std::function<void(T&)> apply) {
    run_action<T>(std::move(work), std::move(apply));
  }
  // The screen's one load (the search): as `run`, but a newer load makes
  // this one's outcome change nothing.
  template <class T>
  void run_load(std::function<app::Outcome<T>()> work, std::function<void(T&)> apply,
                std::function<void(const QString&)> failed) {
    AsyncViewModel::run_load<T>(std::move(work), std::move(apply), std::move(failed));
  }
  // A bulk action or a save stored its change: tells the screen
  // (cardsMutated) and the bus, whose notice brings the search again;
  // without a bus, searches again here.
  void announce_change();
  // A failure nobody is shown goes to the application log; `context` names
  // the function that failed. The one-time lookups' failures are notes.
  void log_error(const QString& message, const QString& context) const;
  void log_info(const QString& message, const QString& context) const;

 signals:
  // A bulk action or a save stored its change.
  void cardsMutated();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void make_parts();
  void listen(app::NotificationCenter* events);

  std::function<std::shared_ptr<browser::BrowserCore>()> core_;
  QPointer<app::NotificationCenter> events_;
  QMetaObject::Connection events_connection_;

  browser::BrowserSearchViewModel* search_ = nullptr;
  browser::BrowserResultsViewModel* results_ = nullptr;
  browser::BrowserSelectionViewModel* selection_ = nullptr;
  browser::BrowserEditorViewModel* editor_ = nullptr;
  browser::BrowserPreviewViewModel* preview_ = nullptr;
  browser::BrowserLookupsViewModel* lookups_ = nullptr;
};

}  // namespace travik::features
