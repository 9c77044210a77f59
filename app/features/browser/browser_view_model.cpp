/*
 * Assembles the browser screen from its parts and is the route through which they reach the core,
 * the workers and the log. The parts are wired by signals: a stored change in the selection or the
 * editor ends in announce_change, which posts to the notification bus. The bus handler then
 * reloads the search, as it does for card and deck changes posted elsewhere. Without a bus the
 * search is reloaded directly.
 */
#include "browser_view_model.h"

#include "app/shell/app_notifications.h"
#include "facade_browser_core.h"

namespace travik::features {

BrowserViewModel::BrowserViewModel(QObject* parent) : AsyncViewModel(parent) { make_parts(); }

BrowserViewModel::BrowserViewModel(std::shared_ptr<browser::BrowserCore> core, QThreadPool* pool,
                                   app::NotificationCenter* events, QObject* parent)
    : AsyncViewModel(parent, pool), core_([core = std::move(core)] { return core; }) {
  // The parts must exist before listen, whose handler uses the lookups and the search.
  make_parts();
  listen(events);
}

void BrowserViewModel::make_parts() {
  using namespace browser;
  // The order matters: later parts take references to earlier ones, such as the preview to the
  // editor. Each has this object as its QObject parent, which deletes it.
  results_ = new BrowserResultsViewModel(this);
  lookups_ = new BrowserLookupsViewModel(*this, this);
  search_ = new BrowserSearchViewModel(*this, *results_, *lookups_, this);
  // Made before the editor, so that new rows reach the selection first.
  selection_ = new BrowserSelectionViewModel(*this, *results_, this);
  editor_ = new BrowserEditorViewModel(*this, *results_, this);
  preview_ = new BrowserPreviewViewModel(*this, *editor_, this);
  connect(selection_, &BrowserSelectionViewModel::cardsDeleted, editor_, &BrowserEditorViewModel::forget_cards);
  connect(selection_, &BrowserSelectionViewModel::tagCreated, lookups_, &BrowserLookupsViewModel::add_tag);
  connect(selection_, &BrowserSelectionViewModel::changeStored, this, &BrowserViewModel::announce_change);
  connect(editor_, &BrowserEditorViewModel::changeStored, this, &BrowserViewModel::announce_change);
  // The previews read media where the services' database keeps it.
  connect(this, &BrowserViewModel::servicesChanged, preview_, &BrowserPreviewViewModel::mediaDirChanged);
}

void BrowserViewModel::adopt_services(app::AppServices* services, app::AppServices* /*previous*/) {
  // Null services change nothing here: the core source and the bus connection stay as they were.
  if (services) {
    // The facade is read here, on the main thread, and the worker keeps
    // that handle for its call.
    core_ = [source = services->core_source()] {
      std::shared_ptr<facade::TravikDatabase> db = source ? source() : nullptr;
      return std::make_shared<browser::FacadeBrowserCore>([db] { return db; });
    };
    listen(services->events());
  }
}

void BrowserViewModel::listen(app::NotificationCenter* events) {
  // Drops the previous connection first; otherwise a second call would leave two handlers and one
  // notification would search twice.
  disconnect(events_connection_);
  events_ = events;
  if (!events) return;
  events_connection_ = connect(events, &app::NotificationCenter::posted, this, [this](const QString& name) {
    namespace names = app::notification_name;
    // Deck changes make the known deck names stale. They are emptied before the load below, so
    // that the search reads the decks again.
    if (name == names::deckMutated || name == names::deckImported) lookups_->set_decks({});
    if (name == names::cardMutated || name == names::deckMutated || name == names::deckImported ||
        name == names::cardsApproved) {
      search_->load();
    }
  });
}

void BrowserViewModel::announce_change() {
  emit cardsMutated();
  // The bus brings the search again; without one, search here.
  if (events_)
    events_->post(app::notification_name::cardMutated);
  else
    search_->load();
}

void BrowserViewModel::start_action(app::PartWork work) {
  // Unpacks the part's type-erased work for the base class. An action hands over no failure
  // callback, while a load passes one on.
  AsyncViewModel::run_action<app::PartWork::Boxed>(std::move(work.work), std::move(work.apply));
}

void BrowserViewModel::start_load(app::PartWork work) {
  AsyncViewModel::run_load<app::PartWork::Boxed>(std::move(work.work), std::move(work.apply), std::move(work.failed));
}

void BrowserViewModel::log_error(const QString& message, const QString& context) const {
  // Both the services and their logger may be absent, as with a core given directly; the message
  // is then dropped.
  if (services() && services()->logger()) services()->logger()->error(message, context);
}

void BrowserViewModel::log_info(const QString& message, const QString& context) const {
  if (services() && services()->logger()) services()->logger()->info(message, context);
}

}  // namespace travik::features
