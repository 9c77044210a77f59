#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace travik::review {

// A small persistent key-value store of byte strings (the settings files in
// the application, an in-memory map in tests). Borrowed by its users.
class BlobStore {
 public:
  virtual ~BlobStore() = default;
  // The bytes under `key`, or none when nothing is stored there.
  virtual std::optional<QByteArray> read(const QString& key) const = 0;
  virtual void write(const QString& key, const QByteArray& value) = 0;
  virtual void remove(const QString& key) = 0;
};

}  // namespace travik::review
