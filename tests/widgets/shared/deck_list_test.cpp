/*
 * Checks the deck list that programs share through a settings file: its JSON form, the texts that
 * decoding refuses, and storing and reading back. Decoding takes the whole list or nothing. Size
 * and nesting limits are tried both on plain text and on values already in the file, where reading
 * must give no list.
 */
#include "widgets/shared/deck_list.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "tests/support/scoped_data_home.h"
#include "widgets/shared/bounded_json.h"
#include "widgets/shared/shared_defaults.h"

namespace travik::widgets {
namespace {

TEST(DeckListTest, EncodesInDeclarationOrder) {
  EXPECT_EQ(encode_deck_list({}), "[]");
  // Compared byte for byte: the slash is escaped, the umlaut stays as UTF-8, and the keys keep a
  // fixed order.
  EXPECT_EQ(encode_deck_list({{"d1", "Bio/Chem", 3}, {"d2", QString::fromUtf8("Ärzte"), 0}}),
            QByteArray(R"([{"id":"d1","name":"Bio\/Chem","dueCount":3},{"id":"d2","name":"Ärzte","dueCount":0}])"));
}

TEST(DeckListTest, DecodeTable) {
  struct Case {
    const char* name;
    QByteArray text;
    // Empty means the text must be refused, while 0 means an accepted list without decks.
    std::optional<size_t> decks;
  };
  // The deep row reaches depth 9: the list, the object and seven arrays under an ignored key. The
  // last row is valid JSON apart from its size, two bytes over 1 MiB.
  const Case cases[] = {
      {"empty", "[]", 0},
      {"two, extra key ignored", R"([{"id":"a","name":"A","dueCount":1,"x":2},{"id":"b","name":"B","dueCount":0}])", 2},
      {"missing dueCount", R"([{"id":"a","name":"A"}])", std::nullopt},
      {"id as number", R"([{"id":1,"name":"A","dueCount":1}])", std::nullopt},
      {"count past 64 bits", R"([{"id":"a","name":"A","dueCount":99999999999999999999}])", std::nullopt},
      {"element not an object", R"([1])", std::nullopt},
      {"object", R"({"id":"a"})", std::nullopt},
      {"nested too deep", R"([{"id":"a","name":"A","dueCount":1,"x":[[[[[[[1]]]]]]]}])", std::nullopt},
      {"truncated", R"([{"id":"a","name":"A","dueCount":1)", std::nullopt},
      {"over 1 MiB", "[" + QByteArray(1024 * 1024, ' ') + "]", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto decoded = decode_deck_list(c.text);
    // Stops the test on a mismatch, so the expected count below is never read when it is empty.
    ASSERT_EQ(bool(decoded), bool(c.decks)) << c.name;
    if (decoded) {
      EXPECT_EQ(decoded->size(), *c.decks) << c.name;
    }
  }
}

TEST(DeckListTest, NestingIsMeasuredOutsideStrings) {
  // Brackets inside a string do not count, and the escaped quote does not end the string, so only
  // the outer object is left.
  EXPECT_EQ(json_nesting_depth(R"({"a":"[[[{{{\"[["})"), 1);
  EXPECT_EQ(json_nesting_depth(R"([[[]],[]])"), 3);
}

TEST(DeckListTest, StoredInTheSharedDefaultsAndReadBack) {
  testing::ScopedDataHome home;
  // Nothing stored gives no list, which differs from the stored empty list read below.
  EXPECT_FALSE(read_deck_list());
  ASSERT_TRUE(store_deck_list({}));
  // Stored as the two bytes "[]", not removed.
  {
    QSettings suite(*shared_defaults_file(), QSettings::IniFormat);
    EXPECT_EQ(suite.value(kDeckListKey).toByteArray(), "[]");
  }
  ASSERT_TRUE(read_deck_list());
  EXPECT_TRUE(read_deck_list()->empty());
  const std::vector<WidgetDeck> decks = {{"d1", "Biology", 12}, {"d2", "Bio \"x\"", 0}};
  ASSERT_TRUE(store_deck_list(decks));
  EXPECT_EQ(read_deck_list(), decks);
  EXPECT_EQ(testing::file_mode(*shared_defaults_file()), 0600u);
}

TEST(DeckListTest, AnotherWriterIsSeenAtOnce) {
  testing::ScopedDataHome home;
  ASSERT_TRUE(store_deck_list({{"d1", "One", 1}}));
  // Reading once before the other write would expose a list kept in memory, since the second read
  // must return the new one.
  ASSERT_TRUE(read_deck_list());
  {
    // As the other program would: its own handle on the file.
    QSettings other(*shared_defaults_file(), QSettings::IniFormat);
    // The value reaches the file at the latest when the settings object is destroyed at the
    // closing brace, before the next read.
    other.setValue(kDeckListKey, QByteArray(R"([{"id":"d9","name":"Nine","dueCount":9}])"));
  }
  const auto decks = read_deck_list();
  ASSERT_TRUE(decks);
  ASSERT_EQ(decks->size(), 1u);
  EXPECT_EQ(decks->front().id, "d9");
}

TEST(DeckListTest, HostileStoredListsAreRefused) {
  testing::ScopedDataHome home;
  const QString file = *shared_defaults_file();
  {
    QSettings suite(file, QSettings::IniFormat);
    // At 200,000 bytes this stays under the 1 MiB limit for list text, so its depth is what has to
    // stop it.
    suite.setValue(kDeckListKey, QByteArray(100000, '[') + QByteArray(100000, ']'));
  }
  EXPECT_FALSE(read_deck_list());
  {
    QSettings suite(file, QSettings::IniFormat);
    suite.setValue(kDeckListKey, QByteArray("[") + QByteArray(2 * 1024 * 1024, ' ') + "]");
  }
  EXPECT_FALSE(read_deck_list());
  {
    // 100 MB (sparse): refused by its size, never parsed.
    QFile big(file);
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    ASSERT_TRUE(big.resize(100LL * 1024 * 1024));
  }
  EXPECT_FALSE(read_deck_list());
  // Storing fails as well while the file is this large, even for an empty list.
  EXPECT_FALSE(store_deck_list({}));
}

}  // namespace
}  // namespace travik::widgets
