#include "app/features/sharing/deck_sharer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <stdexcept>

#include "app/features/sharing/share_deck_view_model.h"
#include "core/packages/travik_archive.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/temp_dir.h"

namespace travik::features::sharing {
namespace {

template <class T>
T must(facade::FfiResult<T> result) {
  if (!result) throw std::runtime_error(result.error().display());
  return std::move(*result);
}

void must(facade::FfiResult<void> result) {
  if (!result) throw std::runtime_error(result.error().display());
}

// A store with an empty deck, a deck of its own cards, and a parent whose
// cards are all in its subdecks, one of which is empty.
struct DeckSharerTest : ::testing::Test {
  void SetUp() override {
    db = must(facade::TravikDatabase::open(files.file("store.sqlite"), files.file("media")));
    empty = deck("Empty");
    own = deck("Own");
    add_cards(own, 2);
    parent = deck("Parent");
    const auto child = deck("Child");
    add_cards(child, 3);
    must(db->set_deck_parent(child, parent));
    must(db->set_deck_parent(deck("Nothing here"), parent));
    sharers = facade_deck_sharers([this] { return db; });
  }
  std::string deck(const std::string& name) { return must(db->create_deck("local", name, "")).id; }
  void add_cards(const std::string& deck_id, int count) {
    for (int i = 0; i < count; ++i) must(db->create_card(deck_id, "front " + std::to_string(i), "back", ""));
  }

  testing::TempDir files;
  std::shared_ptr<facade::TravikDatabase> db;
  std::string empty, own, parent;
  DeckSharerSource sharers;
};

// The count given with the bytes is the number of cards the archive holds,
// as the core's own reader finds them in it.
TEST_F(DeckSharerTest, AnArchiveComesWithTheCardsItHolds) {
  const std::pair<std::string*, int> cases[] = {{&empty, 0}, {&own, 2}, {&parent, 3}};
  for (const auto& [deck_id, cards] : cases) {
    SCOPED_TRACE(cards);
    for (bool scheduling : {false, true}) {
      auto archive = sharers()->archive(*deck_id, scheduling);
      ASSERT_TRUE(archive.has_value()) << archive.error().description;
      EXPECT_EQ(archive->card_count, cards);
      auto read = packages::import_travik_file(archive->file_bytes);
      ASSERT_TRUE(read.has_value()) << read.error().message();
      EXPECT_EQ(read->deck.cards.size(), static_cast<std::size_t>(cards));
    }
  }
  auto unknown = sharers()->archive("no-such-deck", false);
  ASSERT_FALSE(unknown.has_value());
  EXPECT_NE(unknown.error().description.find("Deck"), std::string::npos) << unknown.error().description;
}

// Through the share sheet's model: the empty deck says so, the parent whose
// cards are in a subdeck does not.
TEST_F(DeckSharerTest, TheSheetSaysSoOnlyForADeckWithoutCards) {
  app::test::ensure_qt_application();
  QTemporaryDir exports;
  const std::pair<std::string*, QString> cases[] = {{&empty, "This deck has no cards yet, so the file holds none."},
                                                    {&parent, ""}};
  for (const auto& [deck_id, notice] : cases) {
    ShareDeckViewModel model(sharers, exports.path());
    model.set_deck_id(QString::fromStdString(*deck_id));
    model.exportFile();
    QDeadlineTimer deadline(10000);
    while (model.is_exporting() && !deadline.hasExpired()) app::test::process_events();
    ASSERT_FALSE(model.is_exporting());
    ASSERT_TRUE(model.exported_file_url().isLocalFile()) << model.error().toStdString();
    EXPECT_EQ(model.export_notice(), notice) << *deck_id;
  }
}

}  // namespace
}  // namespace travik::features::sharing
