/*
 * Feeds the knowledge map screen: it loads the map on a worker, keeps the resulting node tree, and
 * derives the bubbles, tree, outline and cluster detail from it. Notifications pass through a
 * debouncer into load, whose result goes to apply_map, then level_changed, then repack. The three
 * views share one tree and one heat mode, so a change to either signals all of them. Map and
 * detail loads use separate slots, so neither replaces the other. Services, or an injected core,
 * must be in place before anything can load.
 */
#include "knowledge_map_view_model.h"

#include <QDateTime>
#include <QSettings>
#include <QTimer>

#include "app/shell/ai/ai_config.h"
#include "facade_map_core.h"
#include "map_qt_values.h"
#include "overflow_bucket.h"

namespace travik::features {

namespace km = knowledge_map;

namespace {

// The stored choice is found under this exact key; renaming it would make users fall back to the
// default mode.
constexpr char kDisplayModeKey[] = "insightsGraphDisplayMode";

// A QTimer behind the debouncer's timer port.
class QtReloadTimer final : public km::ReloadTimer {
 public:
  // Restarting replaces both the callback and the remaining time. Without the disconnect, earlier
  // callbacks would stay attached and all of them would run at the next timeout.
  void start(int ms, std::function<void()> fire) override {
    QObject::disconnect(connection_);
    timer_.setSingleShot(true);
    connection_ = QObject::connect(&timer_, &QTimer::timeout, std::move(fire));
    timer_.start(ms);
  }

 private:
  QTimer timer_;
  QMetaObject::Connection connection_;
};

// Covers all that the packing depends on: area, node order, ids and card counts, as in
// "400.000000x300.000000|a#12|b#5". Colours and weak counts are left out because they don't move a
// circle. Any new input to pack_circles must be added here, or repack will keep outdated circles.
std::string packing_key(const std::vector<km::MapNode>& nodes, qreal width, qreal height) {
  std::string key = std::to_string(width) + "x" + std::to_string(height);
  for (const auto& n : nodes) key += "|" + n.id + "#" + std::to_string(n.card_count);
  return key;
}

}  // namespace

// Leaves the core unset, so a load before adopt_services ends in the no-database error. The empty
// factory selects the Qt timer.
KnowledgeMapViewModel::KnowledgeMapViewModel(QObject* parent) : AsyncViewModel(parent) {
  settings_ = standard_settings();
  init_reloads({});
}

// Takes its collaborators from outside, and the core source returns the same core every time. A
// null events pointer is allowed and simply means no automatic reloads.
KnowledgeMapViewModel::KnowledgeMapViewModel(std::shared_ptr<km::MapCore> core, QThreadPool* pool,
                                             app::NotificationCenter* events, app::AppClock clock,
                                             km::ReloadDebouncer::TimerFactory timers, SettingsPort settings,
                                             QObject* parent)
    : AsyncViewModel(parent, pool), core_([core = std::move(core)] { return core; }), settings_(std::move(settings)) {
  set_clock(std::move(clock));
  init_reloads(std::move(timers));
  listen(events);
}

KnowledgeMapViewModel::~KnowledgeMapViewModel() = default;

KnowledgeMapViewModel::SettingsPort KnowledgeMapViewModel::standard_settings() {
  // The path is resolved at each read or write, not here, because this runs in the constructor
  // before any services are adopted. The lambdas hold this, so the port must not outlive the view
  // model.
  auto file = [this] { return app::settings_file_of(services()); };
  return {[file] { return QSettings(file(), QSettings::IniFormat).value(kDisplayModeKey).toString(); },
          [file](const QString& raw) { QSettings(file(), QSettings::IniFormat).setValue(kDisplayModeKey, raw); }};
}

void KnowledgeMapViewModel::init_reloads(km::ReloadDebouncer::TimerFactory timers) {
  if (!timers) timers = [] { return std::make_unique<QtReloadTimer>(); };
  // The debouncer calls load directly, so a reload runs even if appear was never called.
  debouncer_ = std::make_unique<km::ReloadDebouncer>(std::move(timers), [this] { load(); });
}

void KnowledgeMapViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // Null services leave the present core, subscription and route check as they are.
  if (services) {
    // The facade is read on the main thread at each use; the worker keeps
    // the handle it was given.
    core_ = [source = services->core_source()] {
      // The database is captured by value, so a core made for one load stays on the same database
      // to the end, while the next pinned_core call picks up whichever is current.
      std::shared_ptr<facade::TravikDatabase> db = source ? source() : nullptr;
      return std::make_shared<km::FacadeMapCore>([db] { return db; });
    };
    listen(services->events());
    // The route is evaluated at each check, whereas the settings file path is fixed at adoption.
    model_route_ = [route = app::ai_config::route_of(services), file = services->settings_file()] {
      return app::ai_config::has_model_route(route(), file);
    };
  }
}

void KnowledgeMapViewModel::listen(app::NotificationCenter* events) {
  // Dropping the former subscription first keeps a second adoption from delivering each
  // notification twice.
  disconnect(events_connection_);
  if (!events) return;
  events_connection_ = connect(events, &app::NotificationCenter::posted, this,
                               [this](const QString& name) { debouncer_->post(name.toStdString()); });
}

// Callers take one core and use it for the whole operation, so the availability check and the
// queries concern the same database.
std::shared_ptr<km::MapCore> KnowledgeMapViewModel::pinned_core() const { return core_ ? core_() : nullptr; }

// ---- loading ----

void KnowledgeMapViewModel::appear() {
  // The flag is set before loading, so a failed first load is not retried each time the screen
  // appears; later loads come from the debouncer.
  if (has_loaded_once_) return;
  has_loaded_once_ = true;
  load();
}

void KnowledgeMapViewModel::load() {
  auto core = pinned_core();
  if (!core || !core->available()) {
    set_error(km::kNoDatabase);
    return;
  }
  // Signals only on the change to loading. A load that overtakes another finds the flag already
  // set, and the one that publishes clears it.
  if (!is_loading_) {
    is_loading_ = true;
    emit loadingChanged();
  }
  set_error({});
  std::optional<std::vector<facade::FfiDeckWeakness>> shared_weak;
  // A report that is already shared is copied here, before the worker starts, so the worker does
  // not touch the shared object. With no report the worker receives nullopt.
  if (const auto report = ui::shared_weak_spots_of(shared_weak_spots_)) shared_weak = report->weak_decks;
  // A newer map load publishes instead; the detail's load runs on.
  run_load<km::CoreResult<km::MapData>>(
      map_load_,
      [core, user = app::current_user_id_of(services()), shared_weak = std::move(shared_weak)]()
          -> app::Outcome<km::CoreResult<km::MapData>> { return km::load_map_data(*core, user, shared_weak); },
      [this](km::CoreResult<km::MapData>& result) {
        // A failure sets only the error; the nodes from the last successful load stay on screen.
        if (result)
          apply_map(*result);
        else
          set_error(QString::fromStdString(result.error()));
        is_loading_ = false;
        emit loadingChanged();
      });
}

void KnowledgeMapViewModel::apply_map(const km::MapData& data) {
  is_indexed_ = data.indexed;
  kb_status_ = data.status;
  // True only while cards remain unindexed and no model route exists: 40 of 100 without a route
  // gives true, 100 of 100 gives false. The route check comes last, so it is skipped when the
  // counts already decide.
  needs_model_ = kb_status_ && kb_status_->indexed < kb_status_->total && !model_route_();
  roots_ = km::map_roots(data);
  emit mapChanged();
  emit treeChanged();
  emit outlineChanged();
  // The drill path survives a reload, so the shown level has to be looked up again in the new
  // roots.
  level_changed();
}

// ---- modes ----

QString KnowledgeMapViewModel::display_mode() const {
  // The setting is read on first use and cached, which also defers the settings access until
  // services have had a chance to arrive.
  if (!display_mode_raw_) display_mode_raw_ = settings_.read ? settings_.read() : QString();
  return km::raw_value(km::display_mode_from_raw(display_mode_raw_->toStdString()));
}

void KnowledgeMapViewModel::selectDisplayMode(const QString& raw) {
  const auto mode = km::display_mode_from_raw(raw.toStdString());
  // Rejects unknown text: it parses to some mode whose own raw value differs from what was passed
  // in.
  if (raw != km::raw_value(mode)) return;
  // Must be read before the cached value is overwritten, or the comparison below could never see a
  // change.
  const QString before = display_mode();
  display_mode_raw_ = raw;
  if (settings_.write) settings_.write(raw);
  drill_path_.clear();
  // Each mode starts fresh when it is shown again.
  tree_expanded_ = {QString::fromUtf8(km::kRootId)};
  outline_expanded_.clear();
  // Choosing the current mode again still resets the drill path and both expansions, but sends no
  // mode change.
  if (before != raw) emit displayModeChanged();
  emit legendChanged();
  emit treeChanged();
  emit outlineChanged();
  level_changed();
}

QString KnowledgeMapViewModel::heat_mode() const { return km::raw_value(heat_mode_); }
QString KnowledgeMapViewModel::heat_mode_title() const { return km::heat_mode_title(heat_mode_); }
QString KnowledgeMapViewModel::heat_mode_symbol() const { return km::heat_mode_symbol(heat_mode_); }

QVariantList KnowledgeMapViewModel::heat_modes() const {
  QVariantList modes;
  for (const auto mode : km::all_heat_modes()) {
    modes.append(QVariantMap{
        {"raw", km::raw_value(mode)}, {"title", km::heat_mode_title(mode)}, {"symbol", km::heat_mode_symbol(mode)}});
  }
  return modes;
}

void KnowledgeMapViewModel::selectHeatMode(const QString& raw) {
  const auto mode = km::heat_mode_from_raw(raw.toStdString());
  // Unknown text and the mode already in use change nothing and send no signals.
  if (!mode || *mode == heat_mode_) return;
  heat_mode_ = *mode;
  emit heatModeChanged();
  emit legendChanged();
  emit treeChanged();
  emit outlineChanged();
  repack();  // the same circles, recoloured
}

QString KnowledgeMapViewModel::legend_text() const {
  return QString::fromStdString(km::legend_text(km::display_mode_from_raw(display_mode().toStdString()), heat_mode_));
}

QString KnowledgeMapViewModel::indexing_text() const {
  // The progress text stays empty while a model is needed, since needs_model_ covers that state.
  if (!kb_status_ || needs_model_) return {};
  return QString::fromStdString(km::indexing_banner_text(kb_status_->indexed, kb_status_->total));
}

QString KnowledgeMapViewModel::indexing_accessibility() const {
  if (!kb_status_ || needs_model_) return {};
  return QString::fromStdString(km::indexing_banner_accessibility(kb_status_->indexed, kb_status_->total));
}

// ---- the bubble map ----

void KnowledgeMapViewModel::setBubbleArea(qreal width, qreal height) {
  // A repeated report of the same size stops here, so the bubbles are not rebuilt and signalled
  // for nothing.
  if (width == area_width_ && height == area_height_) return;
  area_width_ = width;
  area_height_ = height;
  repack();
}

void KnowledgeMapViewModel::level_changed() {
  // Everything that alters the roots or the drill path must end in this method, since the bubbles
  // and drillInto read displayed_, not the tree itself.
  displayed_ = km::capped_for_map(km::current_level_nodes(roots_, drill_path_));
  emit levelChanged();
  repack();
}

void KnowledgeMapViewModel::repack() {
  const std::string key = packing_key(displayed_, area_width_, area_height_);
  // Circles are recomputed only when the key differs, but the bubble maps are rebuilt every time,
  // so a new heat mode changes colours without moving anything. pack_count_ counts the real
  // computations.
  if (key != packed_key_) {
    std::vector<km::PackItem> items;
    items.reserve(displayed_.size());
    for (const auto& n : displayed_) items.push_back({n.id, static_cast<double>(n.card_count)});
    circles_ = km::pack_circles(items, area_width_, area_height_);
    packed_key_ = key;
    ++pack_count_;
  }
  // Circles come in placement order; each takes the first displayed node
  // of its id not yet drawn, so equal ids each get a circle.
  std::vector<bool> used(displayed_.size(), false);
  QVariantList bubbles;
  for (const auto& circle : circles_) {
    for (std::size_t i = 0; i < displayed_.size(); ++i) {
      if (used[i] || displayed_[i].id != circle.id) continue;
      used[i] = true;
      QVariantMap bubble = node_map(displayed_[i], false);
      bubble["index"] = static_cast<int>(i);
      bubble["x"] = circle.x;
      bubble["y"] = circle.y;
      bubble["radius"] = circle.radius;
      bubble["label"] = km::bubble_label_name(km::bubble_label(circle.radius, displayed_[i].weak_count));
      bubbles.append(bubble);
      break;
    }
  }
  // Display order, so later nodes draw on top as the level lists them.
  std::sort(bubbles.begin(), bubbles.end(), [](const QVariant& a, const QVariant& b) {
    return a.toMap().value("index").toInt() < b.toMap().value("index").toInt();
  });
  bubbles_ = bubbles;
  emit bubblesChanged();
}

bool KnowledgeMapViewModel::drillInto(int index) {
  // The index is a position in displayed_, the same number each bubble carries as "index".
  // Out-of-range indexes and nodes without children return false and leave the level alone.
  if (index < 0 || index >= static_cast<int>(displayed_.size())) return false;
  const auto& node = displayed_[static_cast<std::size_t>(index)];
  if (node.children.empty()) return false;
  // The id is copied into the path before level_changed replaces displayed_, which ends the life
  // of the node reference; don't use node after that call.
  drill_path_.push_back({node.id, node.kind == km::NodeKind::Overflow});
  level_changed();
  return true;
}

void KnowledgeMapViewModel::popDrillLevel() {
  if (drill_path_.empty()) return;
  drill_path_.pop_back();
  level_changed();
}

bool KnowledgeMapViewModel::shows_back_button() const {
  return km::display_mode_from_raw(display_mode().toStdString()) == km::DisplayMode::Map && !drill_path_.empty();
}

QString KnowledgeMapViewModel::back_title() const {
  return QString::fromStdString(km::back_title(km::focused_node(roots_, drill_path_), drill_path_));
}

QString KnowledgeMapViewModel::back_accessibility() const {
  return QString::fromStdString(km::back_accessibility_label(drill_path_.size(), is_indexed_));
}

// ---- the tree and the outline ----

QVariantMap KnowledgeMapViewModel::node_map(const km::MapNode& node, bool with_children) const {
  // Colour and description are fixed for the heat mode in force now, so maps handed out earlier go
  // stale when it changes; selectHeatMode therefore signals the tree and outline and repacks the
  // bubbles.
  const double severity = km::severity_of(node.severities, heat_mode_);
  QVariantMap map{{"id", QString::fromStdString(node.id)},
                  {"name", QString::fromStdString(node.name)},
                  {"cardCount", static_cast<qlonglong>(node.card_count)},
                  {"weakCount", static_cast<qlonglong>(node.weak_count)},
                  {"hasClusterKey", node.cluster_key.has_value()},
                  {"clusterKey", QString::fromStdString(node.cluster_key.value_or(""))},
                  {"isUncategorized", node.is_uncategorized()},
                  {"isOverflow", node.kind == km::NodeKind::Overflow},
                  {"hasChildren", !node.children.empty()},
                  {"childCount", static_cast<int>(node.children.size())},
                  {"heatColor", km::q_color(km::heat_color(severity))},
                  {"heatDescription", QString::fromStdString(km::heat_level_description(heat_mode_, severity))},
                  {"accessibilityLabel", QString::fromStdString(km::node_accessibility_label(node))}};
  if (with_children) {
    // Recurses through the whole subtree, which only the tree view asks for; bubbles and outline
    // rows pass false and stay flat.
    QVariantList children;
    for (const auto& child : node.children) children.append(node_map(child, true));
    map["children"] = children;
  }
  return map;
}

QVariantList KnowledgeMapViewModel::tree_nodes() const {
  QVariantList nodes;
  for (const auto& n : roots_) nodes.append(node_map(n, true));
  return nodes;
}

QStringList KnowledgeMapViewModel::tree_expanded() const {
  return QStringList(tree_expanded_.begin(), tree_expanded_.end());
}

void KnowledgeMapViewModel::toggleTreeBranch(const QString& id) {
  // Removal reports whether the id was present, so one call both tests and closes, and an absent
  // id is opened instead.
  if (!tree_expanded_.remove(id)) tree_expanded_.insert(id);
  emit treeChanged();
}

QVariantList KnowledgeMapViewModel::outline_rows() const {
  // Computed once for all rows, so that their bar widths share one scale.
  const int64_t max_count = km::outline_max_count(roots_);
  QVariantList rows;
  for (const auto& row : km::outline_rows(roots_, outline_expanded_)) {
    QVariantMap map = node_map(*row.node, false);
    map["depth"] = row.depth;
    map["barWidth"] = km::outline_bar_width(row.node->card_count, max_count);
    // Expansion is stored by id, so rows with equal ids open and close together.
    map["isExpanded"] = outline_expanded_.contains(row.node->id);
    rows.append(map);
  }
  return rows;
}

void KnowledgeMapViewModel::toggleOutlineRow(const QString& id) {
  const std::string key = id.toStdString();
  if (!outline_expanded_.erase(key)) outline_expanded_.insert(key);
  emit outlineChanged();
}

// ---- the cluster detail ----

void KnowledgeMapViewModel::openDetail(const QString& key, const QString& label, bool uncategorized) {
  auto core = pinned_core();
  if (!core || !core->available()) {
    detail_error_ = km::kNoDatabase;
    emit detailChanged();
    return;
  }
  // The target is worked out from the current indexing state before the worker starts, so a map
  // reload during the detail load does not alter what is being fetched.
  const auto target = km::detail_target(key.toStdString(), uncategorized, is_indexed_);
  // Clearing first keeps the previous cluster's figures from showing under the new one while it
  // loads.
  detail_ = {};
  detail_error_.clear();
  is_detail_loading_ = true;
  emit detailChanged();
  // A newer request publishes instead.
  run_load<km::CoreResult<km::ClusterDetail>>(
      detail_load_,
      [core, target, label = label.toStdString(), now = clock().unix_seconds(),
       user = app::current_user_id_of(services())]() -> app::Outcome<km::CoreResult<km::ClusterDetail>> {
        return km::build_detail(*core, user, target, label, now);
      },
      [this](km::CoreResult<km::ClusterDetail>& result) {
        // Exactly one of the detail and the error is filled, as both were cleared when the request
        // began.
        if (result)
          detail_ = km::detail_map(*result);
        else
          detail_error_ = QString::fromStdString(result.error());
        is_detail_loading_ = false;
        emit detailChanged();
      });
}

void KnowledgeMapViewModel::closeDetail() {
  // Restores the same empty fields openDetail starts from, with the loading flag off.
  detail_ = {};
  detail_error_.clear();
  is_detail_loading_ = false;
  emit detailChanged();
}

}  // namespace travik::features
