/*
 * Builds query strings and completes lists of user ids with handles, display names and streaks.
 * Both lookups turn the ids to text once and go through read_by_ids, which splits long lists into
 * several requests. handle_info makes its two reads one after the other, while friend_streaks
 * starts both at once and joins them through a shared countdown. Each answers an empty id list at
 * once, before the call returns.
 */
#include "friend_graph_reads.h"

namespace travik::features::social {

QUrlQuery query_of(std::initializer_list<std::pair<QString, QString>> items) {
  QUrlQuery query;
  for (const auto& [key, value] : items) query.addQueryItem(key, value);
  return query;
}

QList<QString> id_texts(const QList<QUuid>& ids) {
  QList<QString> texts;
  for (const QUuid& id : ids) texts.push_back(id_text(id));
  return texts;
}

// The profiles read starts inside the handles answer, so a failed handles read costs no second
// request.
void FriendGraphReads::handle_info(const QList<QUuid>& ids,
                                   std::function<void(Lookup<QHash<QUuid, HandleInfo>>)> done) {
  if (ids.isEmpty()) {
    done({});
    return;
  }
  const QList<QString> texts = id_texts(ids);
  read_by_ids<HandleRow>("handles", "user_id,handle", "user_id", texts, decode_handle_rows,
                         [this, texts, done](ReadResult<QList<HandleRow>> handles) {
                           if (!handles) return done({{}, handles.error()});
                           // Only reached while the context lives, and the reads live as long as it.
                           read_by_ids<ProfileRow>("profiles", "id,display_name", "id", texts, decode_profile_rows,
                                                   [handles = *handles, done](ReadResult<QList<ProfileRow>> profiles) {
                                                     Lookup<QHash<QUuid, HandleInfo>> found;
                                                     found.value = handle_info_of(
                                                         handles, profiles.value_or(QList<ProfileRow>{}));
                                                     // The names were replaced by an empty list above, so
                                                     // the handles still go out, with this failure beside
                                                     // them.
                                                     if (!profiles) found.failure = profiles.error();
                                                     done(std::move(found));
                                                   });
                         });
}

// A friend may stand on either side of a stored pair, hence one read per column. With 450 ids each
// side takes 3 requests, 6 in all.
void FriendGraphReads::friend_streaks(const QString& viewer, const QList<QUuid>& ids,
                                      std::function<void(Lookup<StreakMap>)> done) {
  if (ids.isEmpty()) {
    done({});
    return;
  }
  struct Both {
    QList<StreakRow> by_a, by_b;
    std::optional<app::BackendFailure> failure;
    // Set to two before either read starts, so the first answer cannot finish the lookup alone.
    // The plain counter relies on callbacks running on the main thread.
    int left = 2;
  };
  auto both = std::make_shared<Both>();
  auto side = [both, viewer, done](QList<StreakRow>& rows) {
    // `rows` refers into `both`, which the lambda also holds, so the reference stays valid until
    // the answer arrives.
    return [both, viewer, done, &rows](ReadResult<QList<StreakRow>> read) {
      if (read) {
        rows = std::move(*read);
      } else if (!both->failure) {
        both->failure = read.error();
      }
      if (--both->left == 0) done({streak_map_of(viewer, both->by_a, both->by_b), both->failure});
    };
  };
  const QString select = "user_a,user_b,current_streak,longest_streak";
  const QList<QString> texts = id_texts(ids);
  read_by_ids<StreakRow>("friend_streaks", select, "user_a", texts, decode_streak_rows, side(both->by_a));
  read_by_ids<StreakRow>("friend_streaks", select, "user_b", texts, decode_streak_rows, side(both->by_b));
}

}  // namespace travik::features::social
