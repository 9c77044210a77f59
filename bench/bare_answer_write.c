/*
 * Prepares a fixed set of SQLite statements once and replays them for each answer. Each helper
 * binds its parameters, steps its statement, resets it and hands back a result code, and the
 * callers go on only while that code is SQLITE_OK. The ease and interval read inside the
 * transaction travel to the review insert through a card_before. Prepare must come first and
 * finalize last; the statements and their bindings are shared state, so a set serves one answer at
 * a time.
 */
#include "bench/bare_answer_write.h"

#include <stdlib.h>
#include <string.h>

/* The EXISTS clause makes another user's card look like a missing one: no row. read_owned_card
   picks out ease_factor and interval by position (5 and 6), so reordering the columns breaks it. */
static const char* const kSelectOwnedCard =
    "SELECT id, deck_id, front_content, back_content, card_type, ease_factor, interval, repetitions, due_date, "
    "note_id, template_index, card_state, learning_step, due_timestamp, stability, difficulty, last_review, lapses, "
    "suspended, is_leech, flag, buried, bookmarked, created_at, updated_at FROM cards WHERE id = ?1 AND EXISTS "
    "(SELECT 1 FROM decks WHERE decks.id = cards.deck_id AND decks.user_id = ?2)";

static const char* const kSelectPreferences =
    "SELECT user_id, new_cards_per_day, max_reviews_per_day, learning_steps, relearning_steps, graduating_interval, "
    "easy_interval, srs_algorithm, desired_retention, fsrs_parameters, max_interval, min_interval, "
    "lapse_interval_multiplier, leech_threshold, max_answer_seconds, show_timer, speed_focus_enabled, "
    "speed_focus_seconds, speed_focus_action, tts_enabled, tts_auto_play, tts_voice, tts_rate, load_balance_enabled, "
    "life_drain_enabled, life_drain_rate, life_drain_regen, pomodoro_enabled, pomodoro_work_minutes, "
    "pomodoro_break_minutes, pomodoro_long_break_minutes, pomodoro_long_break_interval, type_answer_enabled, "
    "type_answer_ignore_case, type_answer_ignore_punctuation, review_order FROM user_preferences WHERE user_id = ?1";

/* IMMEDIATE takes the write lock at the start, so a busy database fails here and not halfway
   through the writes. */
static const char* const kBegin = "BEGIN IMMEDIATE";

static const char* const kUpdateCard =
    "UPDATE cards SET ease_factor = ?1, interval = ?2, repetitions = ?3, due_date = ?4, card_state = ?5, "
    "learning_step = ?6, due_timestamp = ?7, stability = ?8, difficulty = ?9, last_review = ?10, lapses = ?11, "
    "suspended = ?12, is_leech = ?13, updated_at = ?14 WHERE id = ?15 AND EXISTS (SELECT 1 FROM decks WHERE "
    "decks.id = cards.deck_id AND decks.user_id = ?16)";

static const char* const kInsertReview =
    "INSERT INTO reviews (id, card_id, user_id, rating, ease_factor_before, ease_factor_after, interval_before, "
    "interval_after, duration_ms, reviewed_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";

/* credit_day reads these columns by position, 1 to 4. */
static const char* const kSelectStats =
    "SELECT user_id, streak, gems, last_review_date, longest_streak FROM user_stats WHERE user_id = ?1";

/* ON CONFLICT needs a unique key on user_id; excluded holds the values the INSERT tried to add, so
   they replace the stored ones. */
static const char* const kUpsertStats =
    "INSERT INTO user_stats (user_id, streak, gems, last_review_date, longest_streak) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(user_id) DO UPDATE SET streak = excluded.streak, gems = excluded.gems, "
    "last_review_date = excluded.last_review_date, longest_streak = excluded.longest_streak";

static const char* const kCommit = "COMMIT";

/* These index both the SQL texts in bare_answer_prepare and the prepared statements, so the two
   orders must match. kCount stays last to give the array size. */
enum { kOwnedCard, kPreferences, kBeginStatement, kUpdate, kInsert, kStats, kUpsert, kCommitStatement, kCount };

struct bare_answer_statements {
  /* Borrowed from the caller: bare_answer_finalize does not close it. */
  sqlite3* db;
  sqlite3_stmt* statements[kCount];
};

struct bare_answer_statements* bare_answer_prepare(sqlite3* db) {
  static const char* const texts[kCount] = {kSelectOwnedCard, kSelectPreferences, kBegin,       kUpdateCard,
                                            kInsertReview,    kSelectStats,       kUpsertStats, kCommit};
  /* Zeroed memory lets bare_answer_finalize clean up a half-filled set: if the text at index 3
     fails, 0 to 2 are finalized and the rest are NULL, which sqlite3_finalize ignores. */
  struct bare_answer_statements* prepared = calloc(1, sizeof *prepared);
  if (!prepared) return NULL;
  prepared->db = db;
  for (int i = 0; i < kCount; ++i) {
    /* The persistent flag tells SQLite that the statement will be kept and reused many times. */
    if (sqlite3_prepare_v3(db, texts[i], -1, SQLITE_PREPARE_PERSISTENT, &prepared->statements[i], NULL) != SQLITE_OK) {
      bare_answer_finalize(prepared);
      return NULL;
    }
  }
  return prepared;
}

void bare_answer_finalize(struct bare_answer_statements* prepared) {
  if (!prepared) return;
  for (int i = 0; i < kCount; ++i) sqlite3_finalize(prepared->statements[i]);
  free(prepared);
}

/* Steps a statement that changes rows or returns none. */
static int run(sqlite3_stmt* statement) {
  /* The code is saved before the reset, which makes the statement ready for its next use. A
     statement that yields a row comes back as SQLITE_ROW, which callers treat as a failure. */
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/* Reads the first row's columns as a program using them would; ease, state,
 * interval and last review are kept for the review row. */
struct card_before {
  double ease_factor;
  int interval;
};

/* Without a matching row this returns SQLITE_DONE, which is not SQLITE_OK, so the answer stops
   there and before stays unset. */
static int read_owned_card(sqlite3_stmt* statement, const struct bare_answer* answer, struct card_before* before) {
  sqlite3_bind_text(statement, 1, answer->card_id, -1, SQLITE_STATIC);
  sqlite3_bind_text(statement, 2, answer->user_id, -1, SQLITE_STATIC);
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i) {
      /* The text is fetched and dropped, so that the cost of reading it is part of the run. */
      if (sqlite3_column_type(statement, i) == SQLITE_TEXT) sqlite3_column_text(statement, i);
    }
    before->ease_factor = sqlite3_column_double(statement, 5);
    before->interval = sqlite3_column_int(statement, 6);
    rc = SQLITE_OK;
  }
  /* Ends the read; a statement left on its row would keep its read transaction open. */
  sqlite3_reset(statement);
  return rc;
}

static int read_preferences(sqlite3_stmt* statement, const char* user_id) {
  sqlite3_bind_text(statement, 1, user_id, -1, SQLITE_STATIC);
  int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    int columns = sqlite3_column_count(statement);
    for (int i = 0; i < columns; ++i) {
      if (sqlite3_column_type(statement, i) == SQLITE_TEXT) sqlite3_column_text(statement, i);
    }
  }
  sqlite3_reset(statement);
  /* A user without a preferences row is accepted, unlike a missing card. */
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/* An UPDATE that matches no row also ends in SQLITE_DONE and so counts as success; the owned-card
   read just before it in the transaction is what catches a missing card. */
static int write_card(sqlite3_stmt* statement, const struct bare_answer* answer) {
  sqlite3_bind_double(statement, 1, answer->ease_factor);
  sqlite3_bind_int(statement, 2, answer->interval);
  sqlite3_bind_int(statement, 3, answer->repetitions);
  sqlite3_bind_text(statement, 4, answer->due_date, -1, SQLITE_STATIC);
  sqlite3_bind_text(statement, 5, answer->card_state, -1, SQLITE_STATIC);
  sqlite3_bind_int(statement, 6, answer->learning_step);
  if (answer->due_timestamp) {
    sqlite3_bind_text(statement, 7, answer->due_timestamp, -1, SQLITE_STATIC);
  } else {
    /* Bindings survive sqlite3_reset, so without this the previous answer's timestamp would be
       written again. */
    sqlite3_bind_null(statement, 7);
  }
  sqlite3_bind_double(statement, 8, answer->stability);
  sqlite3_bind_double(statement, 9, answer->difficulty);
  sqlite3_bind_text(statement, 10, answer->now, -1, SQLITE_STATIC);
  sqlite3_bind_int(statement, 11, answer->lapses);
  sqlite3_bind_int(statement, 12, answer->suspended);
  sqlite3_bind_int(statement, 13, answer->is_leech);
  sqlite3_bind_text(statement, 14, answer->now, -1, SQLITE_STATIC);
  sqlite3_bind_text(statement, 15, answer->card_id, -1, SQLITE_STATIC);
  sqlite3_bind_text(statement, 16, answer->user_id, -1, SQLITE_STATIC);
  return run(statement);
}

/* Pairs the old ease and interval from before with the new ones from the answer. */
static int insert_review(sqlite3_stmt* statement, const struct bare_answer* answer, const struct card_before* before) {
  sqlite3_bind_text(statement, 1, answer->review_id, -1, SQLITE_STATIC);
  sqlite3_bind_text(statement, 2, answer->card_id, -1, SQLITE_STATIC);
  sqlite3_bind_text(statement, 3, answer->user_id, -1, SQLITE_STATIC);
  sqlite3_bind_text(statement, 4, answer->rating, -1, SQLITE_STATIC);
  sqlite3_bind_double(statement, 5, before->ease_factor);
  sqlite3_bind_double(statement, 6, answer->ease_factor);
  sqlite3_bind_int(statement, 7, before->interval);
  sqlite3_bind_int(statement, 8, answer->interval);
  sqlite3_bind_int(statement, 9, answer->duration_ms);
  sqlite3_bind_text(statement, 10, answer->now, -1, SQLITE_STATIC);
  return run(statement);
}

/* The day counts once, by its first answer: the streak grows by one and the
 * day's five gems are paid. */
static int credit_day(struct bare_answer_statements* prepared, const struct bare_answer* answer) {
  sqlite3_stmt* stats = prepared->statements[kStats];
  sqlite3_bind_text(stats, 1, answer->user_id, -1, SQLITE_STATIC);
  int rc = sqlite3_step(stats);
  int counted = 0;
  int streak = 0;
  int gems = 0;
  int longest = 0;
  if (rc == SQLITE_ROW) {
    const unsigned char* last_day = sqlite3_column_text(stats, 3);
    /* Dates as YYYY-MM-DD sort as text. With "2026-08-18" stored, an answer for the 18th or
       earlier is already counted, one for the 19th is not; a NULL date counts as not yet credited.
       The comparison must precede the reset, which invalidates last_day. */
    counted = last_day && strcmp((const char*)last_day, answer->local_day) >= 0;
    streak = sqlite3_column_int(stats, 1);
    gems = sqlite3_column_int(stats, 2);
    longest = sqlite3_column_int(stats, 4);
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    /* No stats row yet: the zeros stand, and the upsert inserts streak 1, gems 5, longest 1. */
    rc = SQLITE_OK;
  }
  sqlite3_reset(stats);
  if (rc != SQLITE_OK || counted) return rc;
  sqlite3_stmt* upsert = prepared->statements[kUpsert];
  sqlite3_bind_text(upsert, 1, answer->user_id, -1, SQLITE_STATIC);
  sqlite3_bind_int(upsert, 2, streak + 1);
  sqlite3_bind_int(upsert, 3, gems + 5);
  sqlite3_bind_text(upsert, 4, answer->local_day, -1, SQLITE_STATIC);
  /* With streak 4 and longest 9 the record stays 9; with both at 9 it becomes 10. */
  sqlite3_bind_int(upsert, 5, longest > streak + 1 ? longest : streak + 1);
  return run(upsert);
}

static int in_transaction(struct bare_answer_statements* prepared, const struct bare_answer* answer) {
  struct card_before before;
  /* Read again under the write lock, so the review records the values this transaction replaces. */
  int rc = read_owned_card(prepared->statements[kOwnedCard], answer, &before);
  if (rc == SQLITE_OK) rc = write_card(prepared->statements[kUpdate], answer);
  if (rc == SQLITE_OK) rc = insert_review(prepared->statements[kInsert], answer, &before);
  if (rc == SQLITE_OK) rc = credit_day(prepared, answer);
  /* COMMIT is part of the chain, so a failed commit also reaches the caller's rollback. */
  if (rc == SQLITE_OK) rc = run(prepared->statements[kCommitStatement]);
  return rc;
}

/* The connection must not already be in a transaction, since BEGIN fails inside one. */
int bare_answer_run(struct bare_answer_statements* prepared, const struct bare_answer* answer) {
  struct card_before first;
  int rc = read_owned_card(prepared->statements[kOwnedCard], answer, &first);
  if (rc == SQLITE_OK) rc = read_preferences(prepared->statements[kPreferences], answer->user_id);
  if (rc == SQLITE_OK) rc = run(prepared->statements[kBeginStatement]);
  /* Nothing has been opened yet when one of these steps fails, so there is nothing to roll back. */
  if (rc != SQLITE_OK) return rc;
  rc = in_transaction(prepared, answer);
  /* The rollback's own result is ignored, so rc keeps the first failure; SQLite may already have
     rolled back by itself after some errors. */
  if (rc != SQLITE_OK) sqlite3_exec(prepared->db, "ROLLBACK", NULL, NULL, NULL);
  return rc;
}
