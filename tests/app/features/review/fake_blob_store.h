/*
 * Keeps blobs in a public hash that a test can fill or inspect directly; doing so bypasses the
 * counter, which write() alone raises.
 */
#pragma once

#include <QHash>

#include "review/logic/blob_store.h"

namespace travik::review {

// An in-memory BlobStore that counts writes.
class FakeBlobStore final : public BlobStore {
 public:
  std::optional<QByteArray> read(const QString& key) const override {
    // Asking first keeps a missing key apart from a stored empty value, since value() returns an
    // empty array for both.
    if (!values.contains(key)) return std::nullopt;
    return values.value(key);
  }
  void write(const QString& key, const QByteArray& value) override {
    values.insert(key, value);
    ++writes;
  }
  void remove(const QString& key) override { values.remove(key); }

  QHash<QString, QByteArray> values;
  int writes = 0;
};

}  // namespace travik::review
