/*
 * Loads and saves a user's study settings, driven by a single table that pairs each column name
 * with a field of the record. The SELECT text, the upsert text, the row mapper and the binding
 * loop all walk that table in the same order, which is what keeps a column's position and its
 * field in step. Adding a setting therefore means one new entry there, a larger array size and a
 * value in the defaults. The defaults are built in memory, and the lookup does not substitute
 * them: it reports a missing row as none.
 */
#include "core/store/repos/preferences_repo.h"

#include <array>
#include <variant>

#include "core/srs/fsrs.h"

namespace travik::store {

namespace {

// One column of user_preferences and the record field it holds.
using Field = std::variant<std::string UserPreferences::*, int32_t UserPreferences::*, double UserPreferences::*>;
// The type of the member pointer decides how the value is read from a row, as text, int32 or real.
// The name goes into the SQL text as it stands, so it has to be a plain column name.
struct Column {
  std::string_view name;
  Field field;
};

// The fixed column order of both statements; user_id is the key.
const std::array<Column, 36> kColumns = {{
    {"user_id", &UserPreferences::user_id},
    {"new_cards_per_day", &UserPreferences::new_cards_per_day},
    {"max_reviews_per_day", &UserPreferences::max_reviews_per_day},
    {"learning_steps", &UserPreferences::learning_steps},
    {"relearning_steps", &UserPreferences::relearning_steps},
    {"graduating_interval", &UserPreferences::graduating_interval},
    {"easy_interval", &UserPreferences::easy_interval},
    {"srs_algorithm", &UserPreferences::srs_algorithm},
    {"desired_retention", &UserPreferences::desired_retention},
    {"fsrs_parameters", &UserPreferences::fsrs_parameters},
    {"max_interval", &UserPreferences::max_interval},
    {"min_interval", &UserPreferences::min_interval},
    {"lapse_interval_multiplier", &UserPreferences::lapse_interval_multiplier},
    {"leech_threshold", &UserPreferences::leech_threshold},
    {"max_answer_seconds", &UserPreferences::max_answer_seconds},
    {"show_timer", &UserPreferences::show_timer},
    {"speed_focus_enabled", &UserPreferences::speed_focus_enabled},
    {"speed_focus_seconds", &UserPreferences::speed_focus_seconds},
    {"speed_focus_action", &UserPreferences::speed_focus_action},
    {"tts_enabled", &UserPreferences::tts_enabled},
    {"tts_auto_play", &UserPreferences::tts_auto_play},
    {"tts_voice", &UserPreferences::tts_voice},
    {"tts_rate", &UserPreferences::tts_rate},
    {"load_balance_enabled", &UserPreferences::load_balance_enabled},
    {"life_drain_enabled", &UserPreferences::life_drain_enabled},
    {"life_drain_rate", &UserPreferences::life_drain_rate},
    {"life_drain_regen", &UserPreferences::life_drain_regen},
    {"pomodoro_enabled", &UserPreferences::pomodoro_enabled},
    {"pomodoro_work_minutes", &UserPreferences::pomodoro_work_minutes},
    {"pomodoro_break_minutes", &UserPreferences::pomodoro_break_minutes},
    {"pomodoro_long_break_minutes", &UserPreferences::pomodoro_long_break_minutes},
    {"pomodoro_long_break_interval", &UserPreferences::pomodoro_long_break_interval},
    {"type_answer_enabled", &UserPreferences::type_answer_enabled},
    {"type_answer_ignore_case", &UserPreferences::type_answer_ignore_case},
    {"type_answer_ignore_punctuation", &UserPreferences::type_answer_ignore_punctuation},
    {"review_order", &UserPreferences::review_order},
}};

// Gives "user_id, new_cards_per_day, max_reviews_per_day, ..." in table order. Both the select and
// the insert use it, so positions mean the same in each.
std::string column_list() {
  std::string list;
  for (const Column& column : kColumns) {
    if (!list.empty()) list += ", ";
    list += column.name;
  }
  return list;
}

// Every answer reads the preferences: the text is built once, and its
// statement kept by the connection.
const std::string& select_sql() {
  // Initialised on the first call and kept until the program ends, so the returned reference stays
  // valid for callers.
  static const std::string sql = "SELECT " + column_list() + " FROM user_preferences WHERE user_id = ?1";
  return sql;
}

// Inserts the row, or on an existing row overwrites exactly the record's
// columns, so display_name (kept by its own queries) survives a save.
std::string upsert_sql() {
  std::string values;
  std::string updates;
  for (size_t i = 0; i < kColumns.size(); ++i) {
    if (i > 0) values += ", ";
    // SQL parameters count from 1 and the table from 0, so entry 0 (user_id) becomes ?1 and the
    // last of the 36 becomes ?36. upsert() binds with the same shift.
    values += "?" + std::to_string(i + 1);
    // user_id is the conflict key and already equal in both rows, so it is inserted but left out
    // of the update list.
    if (kColumns[i].name == "user_id") continue;
    if (!updates.empty()) updates += ", ";
    // In an upsert, `excluded` names the row that the insert tried to add. The result reads
    // "new_cards_per_day = excluded.new_cards_per_day", which takes the new value without binding
    // it a second time.
    updates.append(kColumns[i].name).append(" = excluded.").append(kColumns[i].name);
  }
  return "INSERT INTO user_preferences (" + column_list() + ") VALUES (" + values +
         ") ON CONFLICT(user_id) DO UPDATE SET " + updates;
}

UserPreferences preferences_from_row(Row& row) {
  UserPreferences preferences;
  // Result column i belongs to table entry i because select_sql() lists the columns from the same
  // table.
  for (size_t i = 0; i < kColumns.size(); ++i) {
    const int index = static_cast<int>(i);
    std::visit(
        [&](auto member) {
          using Value = std::remove_reference_t<decltype(preferences.*member)>;
          // The lambda is instantiated once for each pointer type in Field, and `if constexpr`
          // drops the branches whose assignment would not fit that type. The last branch is left
          // for double, so a fourth type added to Field needs its own branch here.
          if constexpr (std::is_same_v<Value, std::string>) {
            preferences.*member = row.text(index);
          } else if constexpr (std::is_same_v<Value, int32_t>) {
            preferences.*member = row.int32(index);
          } else {
            preferences.*member = row.real(index);
          }
        },
        kColumns[i].field);
  }
  return preferences;
}

}  // namespace

// Sets all 36 fields named in kColumns and does not touch the database, so the record can be
// passed to upsert() as it is. A new setting has to be given its value here as well.
UserPreferences default_preferences(std::string_view user_id) {
  UserPreferences preferences;
  preferences.user_id = std::string(user_id);
  preferences.new_cards_per_day = 20;
  preferences.max_reviews_per_day = 200;
  preferences.learning_steps = "[1, 10]";
  preferences.relearning_steps = "[10]";
  preferences.graduating_interval = 1;
  preferences.easy_interval = 4;
  preferences.srs_algorithm = "fsrs";
  preferences.desired_retention = 0.9;
  preferences.fsrs_parameters = "[]";
  preferences.max_interval = 36500;
  preferences.min_interval = 1;
  preferences.lapse_interval_multiplier = 0.0;
  preferences.leech_threshold = 8;
  preferences.max_answer_seconds = 60;
  preferences.show_timer = 0;
  preferences.speed_focus_enabled = 0;
  preferences.speed_focus_seconds = 0;
  preferences.speed_focus_action = "";
  preferences.tts_enabled = 0;
  preferences.tts_auto_play = 0;
  preferences.tts_voice = "";
  preferences.tts_rate = 1.0;
  preferences.load_balance_enabled = 0;
  preferences.life_drain_enabled = 0;
  preferences.life_drain_rate = 0.0;
  preferences.life_drain_regen = 0;
  preferences.pomodoro_enabled = 0;
  preferences.pomodoro_work_minutes = 25;
  preferences.pomodoro_break_minutes = 5;
  preferences.pomodoro_long_break_minutes = 15;
  preferences.pomodoro_long_break_interval = 4;
  preferences.type_answer_enabled = 0;
  preferences.type_answer_ignore_case = 0;
  preferences.type_answer_ignore_punctuation = 0;
  preferences.review_order = "fade_first";
  return preferences;
}

Result<std::optional<UserPreferences>> PrefsRepo::find_by_user(std::string_view user_id) const {
  // The SQL text is the same on every call and the user id is bound as a parameter, so one cached
  // statement serves all users.
  auto st = conn_.prepare_cached(select_sql());
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->first<UserPreferences>(preferences_from_row);
}

Status PrefsRepo::upsert(const UserPreferences& preferences) const {
  auto st = conn_.prepare(upsert_sql());
  if (!st) return fail(st.error());
  // Binds all 36 fields, changed or not. A save therefore overwrites the whole stored record, and
  // a caller that wants to change one setting has to start from the current values.
  for (size_t i = 0; i < kColumns.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    std::visit([&](auto member) { st->bind(index, preferences.*member); }, kColumns[i].field);
  }
  return st->run();
}

double PrefsRepo::decay_w20(std::string_view user_id) const {
  auto preferences = find_by_user(user_id);
  // Two cases end here: the read failed, or it worked and the user has no row. The plain double
  // leaves no way to report an error, so both fall back to the default decay.
  if (!preferences || !*preferences) return srs::kDefaultDecay;
  auto weights = srs::parse_params((*preferences)->fsrs_parameters);
  if (!weights) return srs::kDefaultDecay;
  // The weights count from w0, so index 20 is the 21st and the parsed list must hold at least that
  // many.
  return (*weights)[20];
}

}  // namespace travik::store
