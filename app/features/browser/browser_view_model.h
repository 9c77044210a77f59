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
// The parts are children of this object. Each is given what it needs when
// it is made: this object as its route to the core (`BrowserRoute`), and
// the parts it reads (the search fills the results and the deck names of
// the lookups; the selection and the editor follow the results; the
// previews follow the editor). What a part stored it says with its own
// signals, which this object connects: a deletion drops the editor's
// buffers of those cards, a created tag joins the lookups' tags, and every
// stored change is announced.
//
// Work runs on a worker, and an outcome that arrives after the screen is
// gone changes nothing; a search that a newer one superseded is dropped. A
// change announced on the event bus (cards, decks, imports, approvals)
// searches again; a deck change reads the decks again. Load failures go to
// `error`, bulk failures to the selection's `actionError`, save failures to
// the editor's `saveError`; failed lookups only to the application log.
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
#include "browser_route.h"
#include "browser_search_view_model.h"
#include "browser_selection_view_model.h"

namespace travik::features {

class BrowserViewModel : public app::AsyncViewModel, public browser::BrowserRoute {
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

  // The route the parts run their work through.
  bool has_core() const override { return bool(core_); }
  std::shared_ptr<browser::BrowserCore> pinned_core() const override { return core_ ? core_() : nullptr; }
  std::string user_id() const override { return app::current_user_id_of(services()); }
  void log_error(const QString& message, const QString& context) const override;
  void log_info(const QString& message, const QString& context) const override;

 signals:
  // A bulk action or a save stored its change.
  void cardsMutated();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void start_action(app::PartWork work) override;
  void start_load(app::PartWork work) override;
  void make_parts();
  // A bulk action or a save stored its change: tells the screen
  // (cardsMutated) and the bus, whose notice brings the search again;
  // without a bus, searches again here.
  void announce_change();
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
