/*
 * Checks the migration step that gives stored note types their is_cloze flag. A file is staged
 * with only the steps before that one and filled with old rows, then opened again with the full
 * list, so the flag has to be worked out from each row's card_templates.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/clock/wall_clock.h"
#include "tests/store/database/staged_migrations.h"
#include "tests/support/temp_dir.h"

namespace travik::store::testing {
namespace {

// Finds the step by name, so the test does not depend on its number. A missing step fails the test
// and yields 0 instead of reading past the end of the list.
int32_t note_type_kind_version() {
  const auto& all = embedded_migrations();
  const auto step = std::find_if(all.begin(), all.end(), [](const Migration& m) { return m.name == "note_type_kind"; });
  EXPECT_NE(step, all.end());
  return step == all.end() ? 0 : step->version;
}

// Note types stored before the kind existed are cloze exactly when a
// template uses the cloze filter; the name plays no part.
TEST(NoteTypeKindStep, StoredNoteTypesAreClozeByTheirTemplates) {
  travik::testing::TempDir dir;
  const std::string path = dir.file("travik.db");
  {
    auto db = Database::open_with(path, migrations_before(note_type_kind_version()), system_clock()->utc_now());
    ASSERT_TRUE(db.has_value()) << db.error().display();
    ASSERT_TRUE(db->connection()
                    .execute_batch(R"sql(INSERT INTO note_types (id, name, fields, card_templates) VALUES
          ('cloze-ga', 'Cloze GA', '[]', '[{"back_template":"{{cloze:Text}}","front_template":"{{cloze:Text}}","name":"Cloze"}]'),
          ('named-cloze', 'Cloze', '[]', '[{"back_template":"{{Back}}","front_template":"{{Front}}","name":"Card 1"}]'),
          ('capital-filter', 'Odd', '[]', '[{"back_template":"","front_template":"{{Cloze:Text}}","name":"Card 1"}]'),
          ('basic', 'Basic', '[]', '[]');)sql")
                    .has_value());
  }
  auto db = Database::open(path, system_clock()->utc_now());
  ASSERT_TRUE(db.has_value()) << db.error().display();
  auto st = db->connection().prepare("SELECT group_concat(id || '=' || is_cloze, ' ') FROM note_types ORDER BY rowid");
  ASSERT_TRUE(st.has_value());
  // The filter is matched case-sensitively, so {{Cloze:Text}} gives 0, and an empty template list
  // gives 0 as well.
  EXPECT_EQ(st->scalar_optional_text().value_or(std::nullopt), "cloze-ga=1 named-cloze=0 capital-filter=0 basic=0");
}

}  // namespace
}  // namespace travik::store::testing
