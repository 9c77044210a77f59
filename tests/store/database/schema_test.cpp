// The schema a new file ends up with after every embedded migration.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/store/database.h"
#include "tests/support/store_fixture.h"

namespace travik::store {
namespace {

using travik::testing::StoreTest;

// The helpers turn SQLite's own catalog into plain text or sets of names, which the tests compare
// with literals. A migration that changes the final schema has to change the matching list here as
// well.
class SchemaTest : public StoreTest {
 protected:
  // Returns the names of one kind of object, such as table, index or trigger. As a set it ignores
  // creation order, and comparing it with == reports extra names as well as missing ones. The
  // filter drops the objects SQLite makes for itself, such as the automatic indexes behind primary
  // keys.
  std::set<std::string> names_of(const std::string& type) {
    auto st = conn().prepare("SELECT name FROM sqlite_master WHERE type = ?1 AND name NOT LIKE 'sqlite_%'");
    EXPECT_TRUE(st.has_value());
    st->bind(1, type);
    auto names = st->collect<std::string>([](Row& row) { return row.text(0); });
    EXPECT_TRUE(names.has_value()) << names.error().display();
    return {names->begin(), names->end()};
  }

  // "name TYPE notnull default pk" per column, in table order.
  std::vector<std::string> columns_of(const std::string& table) {
    auto st = conn().prepare(
        "SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || COALESCE(dflt_value, '-') || ' ' || pk "
        "FROM pragma_table_info(?1)");
    EXPECT_TRUE(st.has_value());
    st->bind(1, table);
    auto rows = st->collect<std::string>([](Row& row) { return row.text(0); });
    EXPECT_TRUE(rows.has_value()) << rows.error().display();
    return *rows;
  }

  // Returns the CREATE INDEX text as SQLite keeps it, in the wording of the migration. A NULL
  // there becomes an empty string, in which no expected fragment is found.
  std::string index_sql(const std::string& name) {
    auto st = conn().prepare("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?1");
    EXPECT_TRUE(st.has_value());
    st->bind(1, name);
    auto sql = st->scalar_optional_text();
    EXPECT_TRUE(sql.has_value()) << name;
    return sql->value_or("");
  }

  // The lines of EXPLAIN QUERY PLAN for `sql`, one per line.
  std::string plan_of(const std::string& sql) {
    // EXPLAIN QUERY PLAN only plans the statement. The DELETE and UPDATE cases below change
    // nothing, and their parameters can stay unbound.
    auto st = conn().prepare("EXPLAIN QUERY PLAN " + sql);
    EXPECT_TRUE(st.has_value()) << sql << ": " << st.error().display();
    // SQL that does not prepare, for instance after a column was renamed, fails here and gives an
    // empty plan instead of going on with no statement.
    if (!st) return {};
    // Column 3 is the readable detail, such as SEARCH cards USING INDEX. The columns before it
    // only place the line in the plan's tree.
    auto rows = st->collect<std::string>([](Row& row) { return row.text(3); });
    EXPECT_TRUE(rows.has_value());
    std::string plan;
    for (const auto& line : rows.value_or(std::vector<std::string>{})) plan += line + "\n";
    return plan;
  }
};

// A step that creates, drops or renames a table must be matched here. The search index counts with
// its shadow tables, because FTS5 makes those as ordinary tables in the same catalog.
TEST_F(SchemaTest, HasExactlyTheTables) {
  const std::set<std::string> expected = {
      "ai_cache", "ai_chats", "ai_chunks", "ai_cost_events", "ai_documents", "ai_messages", "ai_pending_cards",
      "app_lock", "card_index", "cards", "cards_fts", "cards_listed_for_push",
      // FTS5 shadow tables of an external-content table (no _content copy).
      "cards_fts_config", "cards_fts_data", "cards_fts_docsize", "cards_fts_idx", "card_answer_totals", "decks",
      "deleted_card_reviews", "encryption_migration_state", "local_rows_owner", "note_tags", "note_types", "notes",
      "plugin_stops", "plugins", "remediation_proposals", "reviews", "sync_tombstones", "tags", "travik_schema_history",
      "user_items", "user_preferences", "user_stats"};
  EXPECT_EQ(names_of("table"), expected);
}

// SQLite drops a table's indexes together with the table. A step that rebuilds a table by copying
// it into a new one has to create them again, and an index forgotten there shows up here as a
// missing name.
TEST_F(SchemaTest, HasExactlyTheIndexes) {
  const std::set<std::string> expected = {"idx_decks_user",
                                          "idx_decks_parent",
                                          "idx_decks_updated",
                                          "idx_decks_user_id",
                                          "idx_notes_deck",
                                          "idx_notes_raw_flds_nonempty",
                                          "idx_cards_deck",
                                          "idx_cards_due",
                                          "idx_cards_note",
                                          "idx_cards_state",
                                          "idx_cards_updated",
                                          "idx_cards_dashboard",
                                          "idx_cards_deck_page",
                                          "idx_reviews_date",
                                          "idx_reviews_user_date",
                                          "idx_note_tags_note",
                                          "idx_note_tags_tag",
                                          "idx_user_items_user",
                                          "idx_ai_chunks_doc",
                                          "idx_ai_pending_deck",
                                          "idx_ai_messages_chat",
                                          "idx_ai_cache_lru",
                                          "idx_cost_events_pending",
                                          "idx_cost_events_install",
                                          "idx_remediation_card",
                                          "idx_remediation_user_status",
                                          "idx_remediation_outcome",
                                          "idx_card_index_user_topic",
                                          "idx_sync_tombstones_pushed",
                                          "idx_sync_tombstones_deleted",
                                          "idx_cards_flagged",
                                          "idx_reviews_card_duration",
                                          "idx_reviews_user_date_figures",
                                          "idx_reviews_user_card_duration",
                                          "idx_card_index_card_labels",
                                          "idx_cards_deck_figures",
                                          "idx_deleted_card_reviews_card"};
  // A set silently merges equal names. Were one pasted in twice, the list would look longer than
  // what is compared; the count catches that before the comparison. Adding or removing an index
  // means changing this number too.
  ASSERT_EQ(expected.size(), 37u);
  EXPECT_EQ(names_of("index"), expected);
}

// A name alone does not keep a query fast, so the columns, their order and any condition are
// compared as well. The order matters because SQLite can search an index only from its first
// column on.
TEST_F(SchemaTest, IndexesThatTheHotQueriesRelyOnHaveTheirExactShape) {
  struct Case {
    const char* name;
    const char* fragment;
  };
  // A fragment starts at ON, so the words before it in the statement do not matter, but spacing
  // and case do. The closing bracket counts too: it keeps idx_reviews_user_date, on two columns,
  // apart from the longer index that begins with the same two. For an index on an expression, such
  // as COALESCE(created_at, ''), a query has to use the same expression to profit from it.
  const Case cases[] = {
      {"idx_cards_deck_page", "ON cards(deck_id, COALESCE(created_at, ''), id)"},
      {"idx_cards_dashboard", "ON cards(deck_id, card_state, suspended, buried, due_date)"},
      {"idx_cards_flagged", "ON cards(due_date) WHERE flag > 0"},
      {"idx_decks_user_id", "ON decks(user_id, id)"},
      {"idx_notes_raw_flds_nonempty", "ON notes(id) WHERE length(raw_flds) > 0"},
      {"idx_cost_events_pending", "ON ai_cost_events(flushed) WHERE flushed = 0"},
      {"idx_cost_events_install", "ON ai_cost_events(install_id, occurred_at DESC)"},
      {"idx_reviews_user_date", "ON reviews(user_id, reviewed_at)"},
      {"idx_reviews_card_duration", "ON reviews(card_id, duration_ms)"},
      {"idx_reviews_user_date_figures",
       "ON reviews(user_id, reviewed_at, rating, ease_factor_after, duration_ms, card_id)"},
      {"idx_reviews_user_card_duration", "ON reviews(user_id, card_id, duration_ms)"},
      {"idx_cards_deck_figures",
       "ON cards(deck_id, id, card_state, stability, difficulty, last_review, lapses, is_leech)"},
      {"idx_card_index_card_labels", "ON card_index(card_id, topic, question_type, has_formula)"},
  };
  for (const auto& c : cases) {
    // Prints the stored text on failure, which shows whether the index has changed or only its
    // wording.
    EXPECT_NE(index_sql(c.name).find(c.fragment), std::string::npos) << c.name << ": " << index_sql(c.name);
  }
}

// The statistics screen's reads of a range and its time ranking are answered
// from an index alone, never from the review rows.
TEST_F(SchemaTest, TheStatisticsReadsNeedNoReviewRows) {
  // An index covers a query when it holds every column read from that table. The first query needs
  // user_id, reviewed_at, rating, ease_factor_after and card_id, and all five are in
  // idx_reviews_user_date_figures. The ranking needs user_id, card_id and duration_ms. Dropping
  // one of these from its index, or reading one more column in the query, sends SQLite back to the
  // rows.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT date(r.reviewed_at, 'localtime') AS d, COUNT(*), AVG(r.ease_factor_after),"
       " SUM(CASE WHEN r.rating != 'again' THEN 1 ELSE 0 END) FROM reviews r"
       " WHERE r.user_id = ?1 AND r.reviewed_at >= ?2 AND r.reviewed_at < ?3"
       " AND r.card_id IN (SELECT id FROM cards WHERE deck_id IN (?4)) GROUP BY d",
       "COVERING INDEX idx_reviews_user_date_figures"},
      {"SELECT rating, COUNT(*) FROM reviews WHERE user_id = ?1 AND reviewed_at >= ?2 AND reviewed_at < ?3"
       " GROUP BY rating",
       "COVERING INDEX idx_reviews_user_date_figures"},
      {"SELECT r.card_id, SUM(MIN(r.duration_ms, ?1)) AS total FROM reviews r WHERE r.user_id = ?2"
       " GROUP BY r.card_id ORDER BY total DESC LIMIT 20",
       "COVERING INDEX idx_reviews_user_card_duration"},
  };
  for (const auto& [sql, index] : cases) {
    const std::string plan = plan_of(sql);
    // SQLite writes COVERING INDEX only when it does not read the table itself. The fragment names
    // an index on reviews, so the inner read of cards in the first query is not judged here.
    EXPECT_NE(plan.find(index), std::string::npos) << sql << "\n" << plan;
  }
}

// Reads by a deck, a card or a user search an index on that column (one
// that starts with it), never every row: the deck screens, a card's answer
// count, the foreign keys' checks, moving rows to another user.
TEST_F(SchemaTest, ReadsByDeckCardOrUserSearchAnIndex) {
  // Each fragment asks for no more than the query can have. COUNT(*) can be covered by an index,
  // while front_content is in none of them, so that query uses the index and then the row. The
  // DELETE accepts either. The queue's count spells out all four columns, because an index
  // searched by deck_id alone would also say SEARCH but would walk through the whole deck.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SELECT COUNT(*) FROM cards WHERE deck_id = ?1", "SEARCH cards USING COVERING INDEX"},
      {"SELECT id, front_content FROM cards WHERE deck_id = ?1", "SEARCH cards USING INDEX"},
      {"DELETE FROM cards WHERE deck_id = ?1", "SEARCH cards USING"},
      // The review queue's and the deck list's counts, on all four columns.
      {"SELECT COUNT(*) FROM cards WHERE deck_id = ?1 AND card_state = ?2 AND suspended = 0 AND buried = 0",
       "SEARCH cards USING COVERING INDEX idx_cards_dashboard (deck_id=? AND card_state=? AND suspended=? AND "
       "buried=?)"},
      {"SELECT COUNT(*) FROM reviews WHERE card_id = ?1", "SEARCH reviews USING COVERING INDEX"},
      {"SELECT id, rating FROM reviews WHERE card_id = ?1", "SEARCH reviews USING INDEX"},
      {"UPDATE reviews SET user_id = ?2 WHERE user_id = ?1", "SEARCH reviews USING INDEX"},
  };
  for (const auto& [sql, search] : cases) {
    const std::string plan = plan_of(sql);
    EXPECT_NE(plan.find(search), std::string::npos) << sql << "\n" << plan;
    // SCAN is SQLite's word for going through a whole table or a whole index. Checking the entire
    // plan for it also catches a further line that scans next to the expected search.
    EXPECT_EQ(plan.find("SCAN"), std::string::npos) << sql << "\n" << plan;
  }
}

// Like indexes, triggers vanish with their table when a step rebuilds it, and nothing fails at
// that moment; stamps, tombstones or counts would just stop being kept. Only the names are
// compared here. What a trigger does has to be tested by writing rows, as the tests of the single
// steps do.
TEST_F(SchemaTest, HasExactlyTheTriggers) {
  const std::set<std::string> expected = {"decks_bump_updated_at",
                                          "decks_stamp_forward",
                                          "decks_record_tombstone",
                                          "cards_bump_updated_at",
                                          "cards_stamp_forward",
                                          "cards_record_tombstone",
                                          "cards_fts_ai",
                                          "cards_fts_ad",
                                          "cards_fts_au",
                                          "cards_drop_answer_totals",
                                          "reviews_count_answer",
                                          "reviews_uncount_answer",
                                          "reviews_recount_answer",
                                          "cards_set_reviews_aside",
                                          "cards_take_reviews_back",
                                          "cards_forget_push_listing",
                                          "cards_forget_push_listing_at_delete"};
  EXPECT_EQ(names_of("trigger"), expected);
}

// The lists are vectors, so the order of the columns counts as well. ALTER TABLE adds a column at
// the end, which is why a late one such as is_cloze stands last in its table. A table without an
// entry here does not have its columns checked by this test.
TEST_F(SchemaTest, TablesHaveTheirFinalColumnsInOrder) {
  struct Case {
    const char* table;
    std::vector<std::string> columns;
  };
  const std::string now = "datetime('now')";
  // For example, "is_cloze INTEGER 1 0 0" is NOT NULL, has the default 0 and is not in the key. A
  // dash means no default, unlike the word NULL for tags.color, where one is declared. The last
  // number is the place in the primary key, so sync_tombstones counts 1, 2, 3. The default of
  // fsrs_parameters is still the old list of 19 weights, so a row inserted without that column
  // gets those even in a new file.
  const Case cases[] = {
      {"decks",
       {"id TEXT 0 - 1", "user_id TEXT 1 'local' 0", "name TEXT 1 - 0", "description TEXT 0 '' 0",
        "share_code TEXT 0 - 0", "parent_id TEXT 0 - 0", "created_at TEXT 0 " + now + " 0",
        "updated_at TEXT 0 " + now + " 0", "last_pushed_at TEXT 0 - 0", "target_date TEXT 0 - 0",
        "target_retention REAL 0 - 0"}},
      {"note_types",
       {"id TEXT 0 - 1", "user_id TEXT 1 'local' 0", "name TEXT 1 - 0", "fields TEXT 1 - 0",
        "card_templates TEXT 1 - 0", "css TEXT 0 '' 0", "created_at TEXT 0 " + now + " 0", "add_on_data BLOB 0 - 0",
        "is_cloze INTEGER 1 0 0"}},
      {"notes",
       {"id TEXT 0 - 1", "note_type_id TEXT 1 - 0", "deck_id TEXT 1 - 0", "field_values TEXT 1 - 0",
        "created_at TEXT 0 " + now + " 0", "updated_at TEXT 0 " + now + " 0", "raw_flds TEXT 1 '' 0"}},
      {"cards",
       {"id TEXT 0 - 1",
        "deck_id TEXT 1 - 0",
        "front_content TEXT 1 - 0",
        "back_content TEXT 1 - 0",
        "card_type TEXT 0 'basic' 0",
        "ease_factor REAL 0 2.5 0",
        "interval INTEGER 0 0 0",
        "repetitions INTEGER 0 0 0",
        "due_date TEXT 0 date('now') 0",
        "note_id TEXT 0 - 0",
        "template_index INTEGER 0 0 0",
        "card_state TEXT 0 'new' 0",
        "learning_step INTEGER 0 0 0",
        "due_timestamp TEXT 0 - 0",
        "stability REAL 0 0.0 0",
        "difficulty REAL 0 0.0 0",
        "last_review TEXT 0 - 0",
        "lapses INTEGER 0 0 0",
        "suspended INTEGER 0 0 0",
        "is_leech INTEGER 0 0 0",
        "flag INTEGER 0 0 0",
        "buried INTEGER 0 0 0",
        "bookmarked INTEGER 0 0 0",
        "created_at TEXT 0 " + now + " 0",
        "updated_at TEXT 0 " + now + " 0",
        "card_css TEXT 0 - 0",
        "last_pushed_at TEXT 0 - 0"}},
      {"reviews",
       {"id TEXT 0 - 1", "card_id TEXT 1 - 0", "user_id TEXT 1 'local' 0", "rating TEXT 1 - 0",
        "ease_factor_before REAL 0 - 0", "ease_factor_after REAL 0 - 0", "interval_before INTEGER 0 - 0",
        "interval_after INTEGER 0 - 0", "duration_ms INTEGER 0 0 0", "reviewed_at TEXT 0 " + now + " 0"}},
      {"tags", {"id TEXT 0 - 1", "user_id TEXT 1 'local' 0", "name TEXT 1 - 0", "color TEXT 0 NULL 0"}},
      {"note_tags", {"note_id TEXT 1 - 1", "tag_id TEXT 1 - 2"}},
      {"user_stats",
       {"user_id TEXT 0 'local' 1", "streak INTEGER 0 0 0", "gems INTEGER 0 0 0", "last_review_date TEXT 0 - 0",
        "longest_streak INTEGER 0 0 0", "double_gems_expires_at TEXT 0 - 0", "streak_alert_dismissed_at TEXT 0 - 0"}},
      {"user_items",
       {"id TEXT 0 - 1", "user_id TEXT 1 'local' 0", "item_name TEXT 1 - 0", "quantity INTEGER 0 1 0",
        "equipped INTEGER 0 0 0"}},
      {"plugins",
       {"id TEXT 0 - 1", "enabled INTEGER 0 1 0", "settings TEXT 0 '{}' 0", "source TEXT 0 'manual' 0",
        "installed_at TEXT 0 " + now + " 0", "name TEXT 1 '' 0", "version TEXT 1 '0.0.0' 0", "author TEXT 1 '' 0",
        "description TEXT 1 '' 0", "settings_schema TEXT 1 '{}' 0", "wasm_path TEXT 1 '' 0",
        "content_sha256 TEXT 1 '' 0", "signature_b64 TEXT 1 '' 0", "signature_status TEXT 1 'unsigned' 0",
        "capabilities TEXT 1 '[]' 0", "abi_min INTEGER 1 0 0", "abi_max INTEGER 1 0 0", "config_version INTEGER 1 0 0",
        "listing_version TEXT 1 '' 0"}},
      {"user_preferences",
       {"user_id TEXT 0 'local' 1",
        "new_cards_per_day INTEGER 0 20 0",
        "max_reviews_per_day INTEGER 0 200 0",
        "learning_steps TEXT 0 '[1, 10]' 0",
        "relearning_steps TEXT 0 '[10]' 0",
        "graduating_interval INTEGER 0 1 0",
        "easy_interval INTEGER 0 4 0",
        "srs_algorithm TEXT 0 'sm2' 0",
        "desired_retention REAL 0 0.9 0",
        "fsrs_parameters TEXT 0 '[0.4,0.6,2.4,5.8,4.93,0.94,0.86,0.01,1.49,0.14,0.94,2.18,0.05,0.34,1.26,"
        "0.29,2.61,0.0,0.0]' 0",
        "max_interval INTEGER 0 36500 0",
        "min_interval INTEGER 0 1 0",
        "lapse_interval_multiplier REAL 0 0.0 0",
        "leech_threshold INTEGER 0 8 0",
        "max_answer_seconds INTEGER 0 60 0",
        "show_timer INTEGER 0 0 0",
        "speed_focus_enabled INTEGER 0 0 0",
        "speed_focus_seconds INTEGER 0 15 0",
        "speed_focus_action TEXT 0 'reveal' 0",
        "tts_enabled INTEGER 0 0 0",
        "tts_auto_play INTEGER 0 0 0",
        "tts_voice TEXT 0 '' 0",
        "tts_rate REAL 0 1.0 0",
        "load_balance_enabled INTEGER 0 0 0",
        "life_drain_enabled INTEGER 0 0 0",
        "life_drain_rate REAL 0 2.0 0",
        "life_drain_regen INTEGER 0 10 0",
        "pomodoro_enabled INTEGER 0 0 0",
        "pomodoro_work_minutes INTEGER 0 25 0",
        "pomodoro_break_minutes INTEGER 0 5 0",
        "pomodoro_long_break_minutes INTEGER 0 15 0",
        "pomodoro_long_break_interval INTEGER 0 4 0",
        "type_answer_enabled INTEGER 0 0 0",
        "type_answer_ignore_case INTEGER 0 1 0",
        "type_answer_ignore_punctuation INTEGER 0 1 0",
        "display_name TEXT 1 '' 0",
        "review_order TEXT 1 'fade_first' 0"}},
      {"ai_documents",
       {"id TEXT 0 - 1", "user_id TEXT 1 - 0", "filename TEXT 1 - 0", "file_type TEXT 1 - 0", "file_size INTEGER 1 - 0",
        "chunk_count INTEGER 0 0 0", "created_at TEXT 1 " + now + " 0"}},
      {"ai_chunks",
       {"id TEXT 0 - 1", "document_id TEXT 1 - 0", "chunk_index INTEGER 1 - 0", "content TEXT 1 - 0",
        "token_count INTEGER 0 0 0"}},
      {"ai_pending_cards",
       {"id TEXT 0 - 1", "user_id TEXT 1 - 0", "deck_id TEXT 1 - 0", "document_id TEXT 0 - 0",
        "front_content TEXT 1 - 0", "back_content TEXT 1 '' 0", "card_type TEXT 1 'basic' 0", "selected INTEGER 1 1 0",
        "created_at TEXT 1 " + now + " 0"}},
      {"ai_chats",
       {"id TEXT 0 - 1", "user_id TEXT 1 - 0", "title TEXT 1 'New Chat' 0", "context_type TEXT 0 - 0",
        "context_id TEXT 0 - 0", "created_at TEXT 1 " + now + " 0", "updated_at TEXT 1 " + now + " 0"}},
      {"ai_messages",
       {"id TEXT 0 - 1", "chat_id TEXT 1 - 0", "role TEXT 1 - 0", "content TEXT 1 - 0",
        "created_at TEXT 1 " + now + " 0"}},
      {"ai_cache",
       {"hash TEXT 0 - 1", "model TEXT 1 - 0", "response TEXT 1 - 0", "finish_reason TEXT 0 - 0",
        "input_tokens INTEGER 1 - 0", "output_tokens INTEGER 1 - 0", "created_at TEXT 1 " + now + " 0",
        "last_hit_at TEXT 1 " + now + " 0", "hit_count INTEGER 1 0 0"}},
      {"ai_cost_events",
       {"id TEXT 0 - 1", "install_id TEXT 1 - 0", "occurred_at TEXT 1 " + now + " 0", "provider TEXT 1 - 0",
        "model TEXT 1 - 0", "route TEXT 1 - 0", "input_tokens INTEGER 1 - 0", "output_tokens INTEGER 1 - 0",
        "est_usd_cents INTEGER 1 - 0", "cache_hit INTEGER 1 0 0", "flushed INTEGER 1 0 0", "tier_at_time TEXT 1 '' 0"}},
      {"remediation_proposals",
       {"id TEXT 0 - 1", "user_id TEXT 1 - 0", "card_id TEXT 1 - 0", "deck_id TEXT 1 - 0", "diagnosis TEXT 1 - 0",
        "trigger_reason TEXT 1 - 0", "rationale TEXT 1 '' 0", "proposed_cards TEXT 1 - 0",
        "status TEXT 1 'GENERATED' 0", "source_model TEXT 1 '' 0", "origin TEXT 1 'lapse_remediation' 0",
        "created_at TEXT 1 " + now + " 0", "resolved_at TEXT 0 - 0", "outcome TEXT 0 - 0"}},
      {"card_index",
       {"card_id TEXT 0 - 1", "user_id TEXT 1 - 0", "topic TEXT 0 - 0", "question_type TEXT 0 - 0",
        "has_formula INTEGER 0 0 0", "indexed_at TEXT 0 - 0", "content_hash TEXT 0 - 0"}},
      {"encryption_migration_state",
       {"user_id TEXT 0 - 1", "status TEXT 1 - 0", "started_at INTEGER 0 - 0", "encrypted_at INTEGER 0 - 0",
        "uploaded_at INTEGER 0 - 0", "nulled_at INTEGER 0 - 0", "media_migrated_at INTEGER 0 - 0",
        "completed_at INTEGER 0 - 0", "error_message TEXT 0 - 0"}},
      {"sync_tombstones",
       {"user_id TEXT 1 - 1", "entity_type TEXT 1 - 2", "entity_id TEXT 1 - 3",
        "deleted_at TEXT 1 strftime('%Y-%m-%dT%H:%M:%fZ', 'now') 0", "pushed INTEGER 1 0 0"}},
  };
  for (const auto& c : cases) {
    // The whole list is compared at once, and the table's name is printed because the columns
    // alone may not show which table failed.
    EXPECT_EQ(columns_of(c.table), c.columns) << c.table;
  }
}

// The delete actions decide what disappears with a parent row, so a changed action can lose data
// or block a delete without any other part of the schema looking different.
TEST_F(SchemaTest, ForeignKeysHaveTheirDeleteActions) {
  auto st = conn().prepare(
      "SELECT m.name || '.' || f.\"from\" || ' -> ' || f.\"table\" || '.' || f.\"to\" || ' ' || f.on_delete "
      "FROM sqlite_master AS m, pragma_foreign_key_list(m.name) AS f "
      "WHERE m.type = 'table' ORDER BY 1");
  ASSERT_TRUE(st.has_value()) << st.error().display();
  auto keys = st->collect<std::string>([](Row& row) { return row.text(0); });
  ASSERT_TRUE(keys.has_value()) << keys.error().display();
  // Kept in the order of the query's plain byte sort, where an underscore comes before a letter,
  // so card_index stands before cards. Deleting a deck takes its sub-decks, notes and cards with
  // it, and the cards take their reviews, index entries and proposals. With foreign keys enforced,
  // a NO ACTION row such as ai_pending_cards.deck_id blocks the delete for as long as it points at
  // the deck.
  const std::vector<std::string> expected = {
      "ai_chunks.document_id -> ai_documents.id CASCADE",
      "ai_messages.chat_id -> ai_chats.id CASCADE",
      "ai_pending_cards.deck_id -> decks.id NO ACTION",
      "ai_pending_cards.document_id -> ai_documents.id NO ACTION",
      "card_index.card_id -> cards.id CASCADE",
      "cards.deck_id -> decks.id CASCADE",
      "cards.note_id -> notes.id CASCADE",
      "decks.parent_id -> decks.id CASCADE",
      "note_tags.note_id -> notes.id CASCADE",
      "note_tags.tag_id -> tags.id CASCADE",
      "notes.deck_id -> decks.id CASCADE",
      "notes.note_type_id -> note_types.id NO ACTION",
      "plugin_stops.plugin_id -> plugins.id CASCADE",
      "remediation_proposals.card_id -> cards.id CASCADE",
      "remediation_proposals.deck_id -> decks.id NO ACTION",
      "reviews.card_id -> cards.id CASCADE",
  };
  // Equality also shows which tables have no key. The table deleted_card_reviews is not in the
  // list, so its rows can outlive the card they name. Giving it a cascading key to cards would
  // remove exactly the answers that were set aside.
  EXPECT_EQ(*keys, expected);
}

}  // namespace
}  // namespace travik::store
