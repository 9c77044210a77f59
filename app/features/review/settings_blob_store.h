// BlobStore over the application's settings file (app/ui/settings_file.h),
// where the session keeps its pending bonuses, queued replays and
// life-drain records.
#pragma once

#include <QSettings>

#include "app/ui/settings_file.h"
#include "review/logic/blob_store.h"

namespace travik::features::review {

class SettingsBlobStore final : public travik::review::BlobStore {
 public:
  std::optional<QByteArray> read(const QString& key) const override;
  void write(const QString& key, const QByteArray& value) override;
  void remove(const QString& key) override;

 private:
  QSettings settings_{ui::standard_settings_file(), QSettings::IniFormat};
};

}  // namespace travik::features::review
