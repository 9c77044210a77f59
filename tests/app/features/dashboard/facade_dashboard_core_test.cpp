#include "app/features/dashboard/facade_dashboard_core.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace travik::features::dashboard {
namespace {

// The adapter over a real database: what it creates, moves and deletes is
// what the next load shows.
struct FacadeCoreFixture : ::testing::Test {
  void SetUp() override {
    auto opened = facade::TravikDatabase::open(dir.file("travik.db"), dir.file("media"));
    ASSERT_TRUE(opened.has_value());
    db = *opened;
  }
  std::vector<DashboardDeck> decks() {
    auto loaded = core.load("local");
    EXPECT_TRUE(loaded.has_value());
    EXPECT_TRUE(loaded->has_value());
    return (*loaded)->decks;
  }
  const DashboardDeck* named(const std::vector<DashboardDeck>& list, const std::string& name) {
    for (const auto& d : list) {
      if (d.name == name) return &d;
    }
    return nullptr;
  }

  travik::testing::TempDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  FacadeDashboardCore core{[this] { return db; }};
};

TEST_F(FacadeCoreFixture, CreateMoveAndDeleteShowInTheNextLoad) {
  ASSERT_TRUE(core.create_deck("local", "Languages", "").has_value());
  ASSERT_TRUE(core.create_deck("local", "Spanish", "verbs and nouns").has_value());
  auto list = decks();
  ASSERT_NE(named(list, "Spanish"), nullptr);
  EXPECT_EQ(named(list, "Spanish")->description, "verbs and nouns");
  const std::string folder = named(list, "Languages")->id;
  const std::string child = named(list, "Spanish")->id;

  ASSERT_TRUE(core.set_deck_parent(child, folder).has_value());
  EXPECT_EQ(named(decks(), "Spanish")->parent_id, folder);
  EXPECT_FALSE(core.set_deck_parent(folder, child).has_value());  // under its own child

  ASSERT_TRUE(core.set_deck_parent(child, "").has_value());
  EXPECT_EQ(named(decks(), "Spanish")->parent_id, "");

  ASSERT_TRUE(core.set_deck_parent(child, folder).has_value());
  ASSERT_TRUE(core.delete_deck(folder).has_value());
  EXPECT_TRUE(decks().empty());  // the child went with its folder
}

// A package whose notes have several cards each: the adapter passes on how
// many cards the package had, not only how many were made.
TEST_F(FacadeCoreFixture, APackageImportCountsThePackagesOwnCards) {
  const auto imported = core.import_package("local", "tests/fixtures/anki/AllDefaultTemplatesAndImageAndMp3.apkg");
  ASSERT_TRUE(imported.has_value()) << imported.error();
  EXPECT_EQ(imported->cards_imported, 8);
  EXPECT_EQ(imported->source_cards, 10);
}

TEST(FacadeCoreWithoutDatabase, LoadsNothingAndRefusesChanges) {
  FacadeDashboardCore core{[] { return std::shared_ptr<facade::TravikDatabase>(); }};
  const auto loaded = core.load("local");
  ASSERT_TRUE(loaded.has_value());
  EXPECT_FALSE(loaded->has_value());
  const auto created = core.create_deck("local", "A", "");
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error(), "Database not initialized");
  EXPECT_EQ(core.delete_deck("x").error(), "Database not initialized");
}

}  // namespace
}  // namespace travik::features::dashboard
