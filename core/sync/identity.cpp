#include "core/sync/identity.h"

#include <fmt/format.h>

#include <array>
#include <optional>

#include "core/sync/local_rows_owner.h"

namespace travik::sync::identity {

namespace {

class Relinker {
 public:
  Relinker(store::Connection conn, std::string_view from, std::string_view to) : conn_(conn), from_(from), to_(to) {}

  // Runs one statement with ?1 = from and ?2 = to; returns its changed rows.
  Result<std::size_t> run(const std::string& sql) {
    auto st = conn_.prepare(sql);
    if (!st) return fail(st.error());
    st->bind(1, from_).bind(2, to_);
    if (auto done = st->run(); !done) return fail(done.error());
    return static_cast<std::size_t>(conn_.changes());
  }

  // `table` comes from the fixed lists below, never from a caller.
  Result<std::size_t> relink_table(std::string_view table) {
    return run(fmt::format("UPDATE {} SET user_id = ?2 WHERE user_id = ?1", table));
  }

  // One row per user: the source's row wins; without one the target's
  // row stays untouched.
  Result<std::size_t> relink_keyed_table(std::string_view table) {
    auto cleared =
        run(fmt::format("DELETE FROM {0} WHERE user_id = ?2 AND EXISTS (SELECT 1 FROM {0} WHERE user_id = ?1)", table));
    if (!cleared) return fail(cleared.error());
    return relink_table(table);
  }

  // Tag names are unique per user: a source tag whose name the target
  // already uses hands its note links to the target's tag and goes.
  Result<std::size_t> relink_tags() {
    auto links =
        run("INSERT OR IGNORE INTO note_tags (note_id, tag_id)"
            " SELECT nt.note_id, t.id FROM note_tags nt"
            " JOIN tags s ON s.id = nt.tag_id"
            " JOIN tags t ON t.user_id = ?2 AND t.name = s.name"
            " WHERE s.user_id = ?1");
    if (!links) return fail(links.error());
    auto merged = run("DELETE FROM tags WHERE user_id = ?1 AND name IN (SELECT name FROM tags WHERE user_id = ?2)");
    if (!merged) return fail(merged.error());
    return relink_table("tags");
  }

  // One deletion per user and entity: the later of the two is kept (the
  // source's on equal times).
  Result<std::size_t> relink_tombstones() {
    auto older_target =
        run("DELETE FROM sync_tombstones WHERE user_id = ?2 AND EXISTS ("
            " SELECT 1 FROM sync_tombstones s WHERE s.user_id = ?1"
            " AND s.entity_type = sync_tombstones.entity_type AND s.entity_id = sync_tombstones.entity_id"
            " AND COALESCE(julianday(s.deleted_at), 0.0) >= COALESCE(julianday(sync_tombstones.deleted_at), 0.0))");
    if (!older_target) return fail(older_target.error());
    auto older_source =
        run("DELETE FROM sync_tombstones WHERE user_id = ?1 AND EXISTS ("
            " SELECT 1 FROM sync_tombstones t WHERE t.user_id = ?2"
            " AND t.entity_type = sync_tombstones.entity_type AND t.entity_id = sync_tombstones.entity_id)");
    if (!older_source) return fail(older_source.error());
    return relink_table("sync_tombstones");
  }

 private:
  store::Connection conn_;
  std::string_view from_;
  std::string_view to_;
};

Result<LinkReport> relink_all(Relinker& relink) {
  LinkReport report;
  struct Step {
    std::size_t LinkReport::*count;
    std::string_view table;
    enum { Many, Keyed, Tags, Tombstones } kind;
  };
  static constexpr std::array<Step, 14> kSteps = {{
      {&LinkReport::decks, "decks", Step::Many},
      {&LinkReport::note_types, "note_types", Step::Many},
      {&LinkReport::reviews, "reviews", Step::Many},
      {&LinkReport::tags, "tags", Step::Tags},
      {&LinkReport::user_stats, "user_stats", Step::Keyed},
      {&LinkReport::user_items, "user_items", Step::Many},
      {&LinkReport::user_preferences, "user_preferences", Step::Keyed},
      {&LinkReport::ai_documents, "ai_documents", Step::Many},
      {&LinkReport::ai_pending_cards, "ai_pending_cards", Step::Many},
      {&LinkReport::ai_chats, "ai_chats", Step::Many},
      {&LinkReport::remediation_proposals, "remediation_proposals", Step::Many},
      {&LinkReport::card_index, "card_index", Step::Many},
      {&LinkReport::sync_tombstones, "sync_tombstones", Step::Tombstones},
      {&LinkReport::deleted_card_reviews, "deleted_card_reviews", Step::Many},
  }};
  for (const auto& step : kSteps) {
    Result<std::size_t> moved = step.kind == Step::Many    ? relink.relink_table(step.table)
                                : step.kind == Step::Keyed ? relink.relink_keyed_table(step.table)
                                : step.kind == Step::Tags  ? relink.relink_tags()
                                                           : relink.relink_tombstones();
    if (!moved) return fail(moved.error());
    report.*step.count = *moved;
  }
  return report;
}

// Moves the rows of `from` to `to` inside the caller's transaction.
Result<LinkReport> relink_within(store::Connection conn, std::string_view from, std::string_view to) {
  // On itself the keyed tables' clearing step would delete the user's row.
  if (from == to) return LinkReport{};
  Relinker relink(conn, from, to);
  return relink_all(relink);
}

// Runs `body` in one transaction and commits what it returns.
template <class Body>
Result<LinkReport> in_transaction(store::Connection conn, Body body) {
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  auto report = body();
  if (!report) return fail(report.error());
  if (auto done = tx->commit(); !done) return fail(done.error());
  return report;
}

}  // namespace

Result<LinkReport> relink_user(store::Connection conn, std::string_view from, std::string_view to) {
  if (from == to) return LinkReport{};
  return in_transaction(conn, [&] { return relink_within(conn, from, to); });
}

Result<LinkReport> link_local_user(store::Connection conn, std::string_view cloud_uid) {
  return in_transaction(conn, [&]() -> Result<LinkReport> {
    auto owner = local_rows_owner(conn);
    if (!owner) return fail(owner.error());
    // Another account's rows, left here at its sign-out, go back to it.
    const bool others = *owner && **owner != cloud_uid;
    auto report = relink_within(conn, kLocalUser, others ? std::string_view(**owner) : cloud_uid);
    if (!report) return fail(report.error());
    if (auto cleared = set_local_rows_owner(conn, std::nullopt); !cleared) return fail(cleared.error());
    return others ? LinkReport{} : *report;
  });
}

namespace {

// Moves `cloud_uid`'s rows to "local" inside the caller's transaction and
// notes `new_owner` as their owner (none: the learner's own).
Result<LinkReport> move_to_local(store::Connection conn, std::string_view cloud_uid,
                                 std::optional<std::string_view> new_owner) {
  auto owner = local_rows_owner(conn);
  if (!owner) return fail(owner.error());
  // "local" still holding another account's rows: they go back to it first.
  if (*owner && **owner != cloud_uid) {
    if (auto parked = relink_within(conn, kLocalUser, **owner); !parked) return fail(parked.error());
  }
  auto report = relink_within(conn, cloud_uid, kLocalUser);
  if (!report) return fail(report.error());
  if (auto noted = set_local_rows_owner(conn, new_owner); !noted) return fail(noted.error());
  return report;
}

// No server holds the rows of "local" any more: they count as never sent.
constexpr std::array<std::string_view, 2> kForgetPushes = {
    "UPDATE decks SET last_pushed_at = NULL WHERE user_id = 'local'",
    "UPDATE cards SET last_pushed_at = NULL WHERE deck_id IN (SELECT id FROM decks WHERE user_id = 'local')",
};

}  // namespace

Result<LinkReport> unlink_local_user(store::Connection conn, std::string_view cloud_uid) {
  return in_transaction(conn, [&] { return move_to_local(conn, cloud_uid, cloud_uid); });
}

Result<LinkReport> release_deleted_user(store::Connection conn, std::string_view cloud_uid) {
  return in_transaction(conn, [&]() -> Result<LinkReport> {
    auto report = move_to_local(conn, cloud_uid, std::nullopt);
    if (!report) return fail(report.error());
    for (std::string_view sql : kForgetPushes) {
      auto st = conn.prepare(sql);
      if (!st) return fail(st.error());
      if (auto done = st->run(); !done) return fail(done.error());
    }
    return report;
  });
}

}  // namespace travik::sync::identity
