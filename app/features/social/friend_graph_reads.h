// The friend graph's reads of the hosted backend: one table read, a read
// by a list of ids in filters of kIdsPerFilter ids, and the two lookups
// that complete user records (handles with display names, shared
// streaks). Every read hands back why it failed; a lookup also hands back
// what it could read, so a list shows what is known while its failure is
// still reported. Callbacks run on the main thread, never once `context`
// is gone.
#pragma once

#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrlQuery>
#include <QUuid>
#include <expected>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "app/shell/backend/backend_client.h"
#include "social_records.h"
#include "social_rows.h"

namespace travik::features::social {

// Membership filters carry at most this many ids, so URLs stay bounded.
inline constexpr int kIdsPerFilter = 200;

QUrlQuery query_of(std::initializer_list<std::pair<QString, QString>> items);
QList<QString> id_texts(const QList<QUuid>& ids);

template <class T>
using Decode = std::function<std::optional<T>(const QJsonDocument&)>;
template <class T>
using ReadResult = std::expected<T, app::BackendFailure>;

// What a lookup found, and why it found less when a read failed (the
// first failure); `value` then holds what the other reads gave.
template <class T>
struct Lookup {
  T value{};
  std::optional<app::BackendFailure> failure;
};

// A successful answer read with `decode`; an answer that is not JSON or
// not the expected rows is a decode failure.
template <class T>
ReadResult<T> decoded(const app::BackendResult& result, const Decode<T>& decode) {
  const auto document = app::json_of(result);
  if (!document) return std::unexpected(document.error());
  if (auto value = decode(*document)) return std::move(*value);
  return std::unexpected(app::BackendFailure{app::BackendFailure::Kind::decode, result->status, {}, "unreadable rows"});
}

class FriendGraphReads {
 public:
  // `client` must outlive the reads; answers are dropped once `context` is gone.
  FriendGraphReads(app::BackendClient* client, QObject* context) : client_(client), context_(context) {}

  template <class T>
  void read(const QString& table, const QUrlQuery& query, Decode<T> decode, std::function<void(ReadResult<T>)> done) {
    QPointer<QObject> context = context_;
    client_->read(table, query, [context, decode = std::move(decode), done = std::move(done)](app::BackendResult r) {
      if (context) done(decoded<T>(r, decode));
    });
  }

  // Reads `table` with `select` where `column` is in `ids`; the first
  // failure of any filter fails the whole read. No ids: no request.
  template <class Row>
  void read_by_ids(const QString& table, const QString& select, const QString& column, const QList<QString>& ids,
                   Decode<QList<Row>> decode, std::function<void(ReadResult<QList<Row>>)> done);

  // Handles and display names of `ids`. A failed handles read finds no
  // one; a failed profiles read finds the handles without display names.
  void handle_info(const QList<QUuid>& ids, std::function<void(Lookup<QHash<QUuid, HandleInfo>>)> done);
  // The streaks `viewer` shares with `ids`, read from both sides of the
  // pair; a failed side counts as no rows.
  void friend_streaks(const QString& viewer, const QList<QUuid>& ids, std::function<void(Lookup<StreakMap>)> done);

 private:
  app::BackendClient* client_;
  QPointer<QObject> context_;
};

template <class Row>
void FriendGraphReads::read_by_ids(const QString& table, const QString& select, const QString& column,
                                   const QList<QString>& ids, Decode<QList<Row>> decode,
                                   std::function<void(ReadResult<QList<Row>>)> done) {
  if (ids.isEmpty()) {
    done(QList<Row>{});
    return;
  }
  struct Gathered {
    QList<std::optional<ReadResult<QList<Row>>>> parts;
    int left = 0;
    std::function<void(ReadResult<QList<Row>>)> done;
  };
  const int chunks = int((ids.size() + kIdsPerFilter - 1) / kIdsPerFilter);
  auto gathered = std::make_shared<Gathered>();
  gathered->parts.resize(chunks);
  gathered->left = chunks;
  gathered->done = std::move(done);
  for (int chunk = 0; chunk < chunks; ++chunk) {
    const QList<QString> part = ids.mid(chunk * kIdsPerFilter, kIdsPerFilter);
    read<QList<Row>>(table, query_of({{"select", select}, {column, "in.(" + part.join(',') + ")"}}), decode,
                     [gathered, chunk](ReadResult<QList<Row>> rows) {
                       gathered->parts[chunk] = std::move(rows);
                       if (--gathered->left > 0) return;
                       QList<Row> all;
                       for (const auto& part : gathered->parts) {
                         if (!*part) return gathered->done(std::unexpected(part->error()));
                         all += **part;
                       }
                       gathered->done(std::move(all));
                     });
  }
}

}  // namespace travik::features::social
