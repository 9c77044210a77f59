// org.gnome.Shell.SearchProvider2 as the desktop calls it, over a
// DeckSearchProvider; its method names are the interface's own.
#pragma once

#include <QDBusAbstractAdaptor>

#include "app/system/deck_search_provider.h"

namespace travik::system {

// Forwards D-Bus search calls to the DeckSearchProvider it is attached to, which works out the
// results; the pointer to it is the only state added here. Each slot emits the provider's used()
// before it forwards, so the call is announced before its work starts. Slot names and parameter
// types make up the D-Bus signature.
class SearchProvider2Adaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")

 public:
  // The provider doubles as the QObject parent, which is how Qt finds an adaptor to export and
  // when to delete it.
  explicit SearchProvider2Adaptor(DeckSearchProvider* provider) : QDBusAbstractAdaptor(provider), provider_(provider) {}

 public slots:
  QStringList GetInitialResultSet(const QStringList& terms) {
    emit provider_->used();
    return provider_->initial_results(terms);
  }
  QStringList GetSubsearchResultSet(const QStringList& previous, const QStringList& terms) {
    emit provider_->used();
    return provider_->subsearch_results(previous, terms);
  }
  QList<QVariantMap> GetResultMetas(const QStringList& identifiers) {
    emit provider_->used();
    return provider_->result_metas(identifiers);
  }
  void ActivateResult(const QString& identifier, const QStringList&, uint) {
    emit provider_->used();
    provider_->activate(identifier);
  }
  void LaunchSearch(const QStringList&, uint) {
    emit provider_->used();
    provider_->launch_search();
  }

 private:
  DeckSearchProvider* provider_;
};

}  // namespace travik::system
