// Desktop search for decks: a GNOME Shell search provider
// (org.gnome.Shell.SearchProvider2) answering from the stored deck list.
// `travik --search-provider` serves it when the desktop asks the bus for
// its name (the D-Bus service and the provider's .ini file are installed
// with the application); choosing a result opens the deck in Travik.
// While Travik's app lock is shut it lists nothing.
#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace travik::system {

inline constexpr const char* kSearchProviderService = "com.brenmoorlabs.travik.SearchProvider";
inline constexpr const char* kSearchProviderPath = "/com/brenmoorlabs/travik/SearchProvider";
inline constexpr const char* kSearchProviderInterface = "org.gnome.Shell.SearchProvider2";

class DeckSearchProvider : public QObject {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(const QString& deck_id)> open_deck;
    std::function<void()> open_app;  // the user asked to search in Travik itself
    // Asked at each question: false while the app lock is shut. None: always.
    std::function<bool()> may_list;
  };

  explicit DeckSearchProvider(Actions actions, QObject* parent = nullptr);

  // "deck:<id>" of every deck whose name holds all of `terms`.
  QStringList initial_results(const QStringList& terms) const;
  // The same, kept to the results of a search `terms` narrowed.
  QStringList subsearch_results(const QStringList& previous, const QStringList& terms) const;
  // One entry per known result: "id", "name" (the deck's), "description"
  // ("12 due") and "gicon"; results of decks no longer listed are left out.
  QList<QVariantMap> result_metas(const QStringList& result_ids) const;
  // Opens the deck of a result; ids that are not ours, or of decks no
  // longer listed, are ignored.
  void activate(const QString& result_id);
  void launch_search();

  // Puts the provider on `bus` under its path and takes its name; false
  // when either is refused (another provider runs).
  bool register_on(QDBusConnection bus);

 signals:
  // Any call from the desktop, answered.
  void used();

 private:
  bool may_list() const { return !actions_.may_list || actions_.may_list(); }

  Actions actions_;
};

}  // namespace travik::system
