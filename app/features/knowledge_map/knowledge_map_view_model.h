// The knowledge map's state: the cluster tree read from the core (topics
// once a card is indexed, decks before), the heat and display modes, the
// bubble map's drill path and packed bubbles, the tree's and outline's
// open branches, and the detail of the cluster the user picked. Map loads
// and detail requests run on workers, each kind with its own generation,
// so only the newest of each kind publishes and neither supersedes the
// other. It reloads on the application's change notifications, debounced.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "app/ui/shared_weak_spots.h"
#include "circle_pack.h"
#include "map_core.h"
#include "map_loading.h"
#include "map_records.h"
#include "map_view_rules.h"
#include "reload_debouncer.h"

namespace travik::features {

class KnowledgeMapViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(bool isLoading READ is_loading NOTIFY loadingChanged)
  Q_PROPERTY(bool isIndexed READ is_indexed NOTIFY mapChanged)
  Q_PROPERTY(bool hasNodes READ has_nodes NOTIFY mapChanged)
  Q_PROPERTY(QString rootTitle READ root_title NOTIFY mapChanged)
  // "Indexing… 120/480" while cards remain unindexed; empty otherwise.
  Q_PROPERTY(QString indexingText READ indexing_text NOTIFY mapChanged)
  Q_PROPERTY(QString indexingAccessibility READ indexing_accessibility NOTIFY mapChanged)
  // Cards remain unindexed and no AI route can index them (signed out, no
  // local model server set up): the banner says what is needed instead.
  Q_PROPERTY(bool indexNeedsModel READ index_needs_model NOTIFY mapChanged)

  // Stored under "insightsGraphDisplayMode"; any other stored text shows the map.
  Q_PROPERTY(QString displayMode READ display_mode NOTIFY displayModeChanged)
  Q_PROPERTY(QString heatMode READ heat_mode NOTIFY heatModeChanged)
  Q_PROPERTY(QString heatModeTitle READ heat_mode_title NOTIFY heatModeChanged)
  Q_PROPERTY(QString heatModeSymbol READ heat_mode_symbol NOTIFY heatModeChanged)
  Q_PROPERTY(QVariantList heatModes READ heat_modes CONSTANT)
  Q_PROPERTY(QString legendText READ legend_text NOTIFY legendChanged)

  // The bubble map: the drill path's level, capped, packed into bubbleArea.
  Q_PROPERTY(QVariantList bubbles READ bubbles NOTIFY bubblesChanged)
  Q_PROPERTY(bool showsBackButton READ shows_back_button NOTIFY levelChanged)
  Q_PROPERTY(QString backTitle READ back_title NOTIFY levelChanged)
  Q_PROPERTY(QString backAccessibility READ back_accessibility NOTIFY levelChanged)

  // The tree: nested node maps; `treeExpanded` starts with the root open.
  Q_PROPERTY(QVariantList treeNodes READ tree_nodes NOTIFY treeChanged)
  Q_PROPERTY(QStringList treeExpanded READ tree_expanded NOTIFY treeChanged)
  // The outline: its visible rows, pre-order.
  Q_PROPERTY(QVariantList outlineRows READ outline_rows NOTIFY outlineChanged)

  // The picked cluster's detail: empty map while none is loaded.
  Q_PROPERTY(QVariantMap detail READ detail NOTIFY detailChanged)
  Q_PROPERTY(bool hasDetail READ has_detail NOTIFY detailChanged)
  Q_PROPERTY(bool isDetailLoading READ is_detail_loading NOTIFY detailChanged)
  Q_PROPERTY(QString detailError READ detail_error NOTIFY detailChanged)
  // A weak-spots report the owner already read; deck mode then reads none.
  Q_PROPERTY(QVariant sharedWeakSpots READ shared_weak_spots WRITE set_shared_weak_spots)

 public:
  // Where the display mode is kept; unset reads as empty.
  struct SettingsPort {
    std::function<QString()> read;
    std::function<void(const QString&)> write;
  };

  explicit KnowledgeMapViewModel(QObject* parent = nullptr);
  // For tests: the core, the pool that runs its calls, the event bus, the
  // clock, the reload timers and the stored display mode.
  KnowledgeMapViewModel(std::shared_ptr<knowledge_map::MapCore> core, QThreadPool* pool,
                        app::NotificationCenter* events, app::AppClock clock,
                        knowledge_map::ReloadDebouncer::TimerFactory timers, SettingsPort settings,
                        QObject* parent = nullptr);
  ~KnowledgeMapViewModel() override;

  bool is_loading() const { return is_loading_; }
  bool is_indexed() const { return is_indexed_; }
  bool has_nodes() const { return !roots_.empty(); }
  QString root_title() const { return is_indexed_ ? "Topics" : "Decks"; }
  QString indexing_text() const;
  QString indexing_accessibility() const;
  bool index_needs_model() const { return needs_model_; }
  // For tests: whether an AI route can build the index, asked at each load.
  void set_model_route_check(std::function<bool()> check) { model_route_ = std::move(check); }
  QString display_mode() const;
  QString heat_mode() const;
  QString heat_mode_title() const;
  QString heat_mode_symbol() const;
  QVariantList heat_modes() const;
  QString legend_text() const;
  QVariantList bubbles() const { return bubbles_; }
  bool shows_back_button() const;
  QString back_title() const;
  QString back_accessibility() const;
  QVariantList tree_nodes() const;
  QStringList tree_expanded() const;
  QVariantList outline_rows() const;
  QVariantMap detail() const { return detail_; }
  bool has_detail() const { return !detail_.isEmpty(); }
  bool is_detail_loading() const { return is_detail_loading_; }
  QString detail_error() const { return detail_error_; }
  QVariant shared_weak_spots() const { return shared_weak_spots_; }
  void set_shared_weak_spots(const QVariant& report) { shared_weak_spots_ = report; }

  // What the tests read.
  const std::vector<knowledge_map::MapNode>& root_nodes() const { return roots_; }
  int pack_count() const { return pack_count_; }

  // Loads once per view model: the screen calls it each time it is shown.
  Q_INVOKABLE void appear();
  Q_INVOKABLE void load();
  Q_INVOKABLE void selectDisplayMode(const QString& raw);
  Q_INVOKABLE void selectHeatMode(const QString& raw);
  Q_INVOKABLE void setBubbleArea(qreal width, qreal height);
  // The bubble at `index` of `bubbles`: into its level when it has
  // children; false when it has none (the caller opens its detail).
  Q_INVOKABLE bool drillInto(int index);
  Q_INVOKABLE void popDrillLevel();
  Q_INVOKABLE void toggleTreeBranch(const QString& id);
  Q_INVOKABLE void toggleOutlineRow(const QString& id);
  // `uncategorized` comes from the picked node's kind, never its key.
  Q_INVOKABLE void openDetail(const QString& key, const QString& label, bool uncategorized);
  Q_INVOKABLE void closeDetail();

 signals:
  void loadingChanged();
  void mapChanged();
  void displayModeChanged();
  void heatModeChanged();
  void legendChanged();
  void bubblesChanged();
  void levelChanged();
  void treeChanged();
  void outlineChanged();
  void detailChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  SettingsPort standard_settings();
  void init_reloads(knowledge_map::ReloadDebouncer::TimerFactory timers);
  void listen(app::NotificationCenter* events);
  std::shared_ptr<knowledge_map::MapCore> pinned_core() const;
  void apply_map(const knowledge_map::MapData& data);
  void level_changed();
  void repack();
  QVariantMap node_map(const knowledge_map::MapNode& node, bool with_children) const;

  std::function<std::shared_ptr<knowledge_map::MapCore>()> core_;
  SettingsPort settings_;
  mutable std::optional<QString> display_mode_raw_;  // read on first use
  std::unique_ptr<knowledge_map::ReloadDebouncer> debouncer_;
  QMetaObject::Connection events_connection_;

  QVariant shared_weak_spots_;
  bool has_loaded_once_ = false;
  bool is_loading_ = false;
  LoadKind map_load_;
  bool is_indexed_ = false;
  std::optional<facade::FfiKbIndexStatus> kb_status_;
  std::function<bool()> model_route_ = [] { return true; };
  bool needs_model_ = false;
  std::vector<knowledge_map::MapNode> roots_;
  knowledge_map::GraphHeatMode heat_mode_ = knowledge_map::GraphHeatMode::Difficulty;

  std::vector<knowledge_map::DrillStep> drill_path_;
  std::vector<knowledge_map::MapNode> displayed_;  // the capped level
  qreal area_width_ = 0;
  qreal area_height_ = 0;
  std::vector<knowledge_map::PackedCircle> circles_;
  std::string packed_key_;  // ids, counts and size of the last packing
  int pack_count_ = 0;
  QVariantList bubbles_;

  QSet<QString> tree_expanded_{QString::fromUtf8(knowledge_map::kRootId)};
  std::set<std::string> outline_expanded_;

  LoadKind detail_load_;
  QVariantMap detail_;
  bool is_detail_loading_ = false;
  QString detail_error_;
};

}  // namespace travik::features
