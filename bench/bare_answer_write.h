/* An answer's database work written straight against SQLite's C interface,
 * with nothing around it: the bare form answer_write_bench times beside
 * TravikDatabase::submit_review. It runs the statements submit_review runs,
 * in its order: the owned card and the preferences read, then in one
 * immediate transaction the card read again, its new schedule written, the
 * review row inserted and the day's credit looked up (and counted on the
 * first answer of a day). The new schedule comes in ready made: working it
 * out is not the database's work. */
#ifndef TRAVIK_BENCH_BARE_ANSWER_WRITE_H
#define TRAVIK_BENCH_BARE_ANSWER_WRITE_H

#include <sqlite3.h>

#ifdef __cplusplus
extern "C" {
#endif

struct bare_answer {
  const char* card_id;
  const char* user_id;
  const char* review_id;
  const char* rating;
  const char* now;       /* the answer's time, also the card's last review and update */
  const char* local_day; /* "YYYY-MM-DD", the day the answer counts for */
  int duration_ms;
  /* The card after the answer. */
  double ease_factor;
  int interval;
  int repetitions;
  const char* due_date;
  const char* card_state;
  int learning_step;
  const char* due_timestamp; /* NULL outside the learning states */
  double stability;
  double difficulty;
  int lapses;
  int suspended;
  int is_leech;
};

struct bare_answer_statements;

/* Prepares the statements once (persistent); NULL on a failure. */
struct bare_answer_statements* bare_answer_prepare(sqlite3* db);
void bare_answer_finalize(struct bare_answer_statements* statements);

/* One answer; SQLITE_OK, or the first failing result code (the
 * transaction is rolled back then). */
int bare_answer_run(struct bare_answer_statements* statements, const struct bare_answer* answer);

#ifdef __cplusplus
}
#endif

#endif
