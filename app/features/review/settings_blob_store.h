// BlobStore over a settings file, the application's
// (AppServices::settings_file()), where the session keeps its pending
// bonuses, queued replays and life-drain records.
#pragma once

#include <QSettings>

#include "review/logic/blob_store.h"

namespace travik::features::review {

class SettingsBlobStore final : public travik::review::BlobStore {
 public:
  explicit SettingsBlobStore(const QString& file) : settings_(file, QSettings::IniFormat) {}

  std::optional<QByteArray> read(const QString& key) const override;
  void write(const QString& key, const QByteArray& value) override;
  void remove(const QString& key) override;

 private:
  QSettings settings_;
};

}  // namespace travik::features::review
