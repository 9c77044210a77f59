// BlobStore over a settings file, the application's
// (AppServices::settings_file()), where the session keeps its pending
// bonuses, queued replays and life-drain records.
#pragma once

#include <QSettings>

#include "app/ui/settings_file.h"
#include "review/logic/blob_store.h"

namespace travik::features::review {

class SettingsBlobStore final : public travik::review::BlobStore {
 public:
  explicit SettingsBlobStore(const QString& file) : settings_(file, QSettings::IniFormat) {}
  // Over the standard settings file, for card generation until it is
  // handed the application's file.
  SettingsBlobStore() : SettingsBlobStore(ui::standard_settings_file()) {}

  std::optional<QByteArray> read(const QString& key) const override;
  void write(const QString& key, const QByteArray& value) override;
  void remove(const QString& key) override;

 private:
  QSettings settings_;
};

}  // namespace travik::features::review
