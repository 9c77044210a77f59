// The user's note types as the editor sees them: the built-ins made once
// per user, and each type's kind as stored, whatever its name.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

class NoteTypeOperationsTest : public testing::FacadeTest {};

// "name/kind" of each note type, in the store's order.
std::vector<std::string> names_and_kinds(const std::vector<FfiNoteType>& types) {
  std::vector<std::string> out;
  for (const auto& type : types) out.push_back(type.name + (type.is_cloze ? "/cloze" : "/basic"));
  return out;
}

TEST_F(NoteTypeOperationsTest, BuiltInsAreMadeOncePerUser) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(db_->ensure_builtin_note_types("local").has_value());
  auto types = db_->get_note_types("local");
  ASSERT_TRUE(types.has_value()) << types.error().display();
  EXPECT_EQ(names_and_kinds(*types), (std::vector<std::string>{"Travik Basic/basic", "Travik Cloze/cloze"}));
  EXPECT_EQ((*types)[0].fields_json, R"([{"name":"Front","ord":0},{"name":"Back","ord":1}])");
  EXPECT_EQ((*types)[1].fields_json, R"([{"name":"Text","ord":0},{"name":"Back Extra","ord":1}])");
  EXPECT_NE((*types)[1].templates_json.find("{{cloze:Text}}"), std::string::npos);

  // Another user gets built-ins of their own; the first user's stay two.
  ASSERT_TRUE(db_->ensure_builtin_note_types("other").has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_types WHERE user_id = 'other'"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_types WHERE user_id = 'local'"), 2);
}

// A type made by hand or by an import that merely shares a built-in's name
// is not taken for it: the built-in is still made.
TEST_F(NoteTypeOperationsTest, OnlyTheSameNameKindAndFieldsStandForABuiltIn) {
  exec(R"(INSERT INTO note_types (id, user_id, name, fields, card_templates, is_cloze) VALUES
          ('three', 'local', 'Travik Basic', '[{"name":"Front","ord":0},{"name":"Back","ord":1},{"name":"Notes","ord":2}]', '[]', 0),
          ('flagged', 'local', 'Travik Cloze', '[{"name":"Text","ord":0},{"name":"Back Extra","ord":1}]', '[]', 0);)");
  ASSERT_TRUE(db_->ensure_builtin_note_types("local").has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM note_types WHERE user_id = 'local'"), 4);
}

TEST_F(NoteTypeOperationsTest, TheKindComesFromTheStoreNeverFromTheName) {
  exec(R"(INSERT INTO note_types (id, user_id, name, fields, card_templates, is_cloze) VALUES
          ('ga', 'local', 'Cloze GA', '[]', '[]', 1),
          ('named', 'local', 'Cloze', '[]', '[]', 0);)");
  auto types = db_->get_note_types("local");
  ASSERT_TRUE(types.has_value());
  EXPECT_EQ(names_and_kinds(*types), (std::vector<std::string>{"Cloze GA/cloze", "Cloze/basic"}));
}

}  // namespace
}  // namespace travik::facade
