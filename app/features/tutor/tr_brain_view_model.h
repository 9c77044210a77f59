// The tutor tab's own state: the sub-tab shown ("chat", "generate",
// "explain"; a new screen opens on "generate") and the reasoning effort,
// read from and written to the settings file at each use so the chat and
// generation pick up the latest choice.
#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"

namespace travik::features::tutor {

class TrBrainViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // Whose settings file keeps the effort.
  Q_PROPERTY(QString activeTab READ active_tab WRITE set_active_tab NOTIFY activeTabChanged)
  Q_PROPERTY(int activeIndex READ active_index WRITE set_active_index NOTIFY activeTabChanged)
  // [{ title, systemImage, selectedSystemImage, raw }] in bar order.
  Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
  Q_PROPERTY(QString effort READ effort WRITE set_effort NOTIFY effortChanged)
  // [{ raw, title, description, symbol }] in menu order.
  Q_PROPERTY(QVariantList efforts READ efforts CONSTANT)

 public:
  using AsyncViewModel::AsyncViewModel;

  QString active_tab() const { return active_tab_; }
  // Texts other than the three tab names are ignored.
  void set_active_tab(const QString& tab);
  int active_index() const;
  void set_active_index(int index);
  QVariantList tabs() const;
  QString effort() const;
  void set_effort(const QString& raw);
  QVariantList efforts() const;

 signals:
  void activeTabChanged();
  void effortChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  QString active_tab_ = "generate";
};

}  // namespace travik::features::tutor
