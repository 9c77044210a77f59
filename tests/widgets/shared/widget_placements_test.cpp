/*
 * Checks the list of widgets placed on the desktop: its JSON form, the texts that decoding
 * refuses, and the widgets.json file that holds it. One bad placement refuses the whole list.
 * Reading tells a missing, oversized or damaged file, which gives no value, from a stored empty
 * list, but both count as no widget placed.
 */
#include "widgets/shared/widget_placements.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/scoped_data_home.h"

namespace travik::widgets {
namespace {

// The slash in the deck id exercises escaping, and the negative x stands for a position left of
// the origin. Both must survive the round trip.
const std::vector<WidgetPlacement> kPlaced = {
    {"TravikWidget", "medium", "d/1", {40, 60}},
    {"TravikMinimalWidget", "small", "", {-200, 1080}},
};

TEST(WidgetPlacementsTest, EncodesEachWidgetInDeclarationOrder) {
  EXPECT_EQ(encode_placements({}), "[]");
  EXPECT_EQ(encode_placements(kPlaced),
            QByteArray(R"([{"kind":"TravikWidget","family":"medium","deck":"d\/1","x":40,"y":60},)"
                       R"({"kind":"TravikMinimalWidget","family":"small","deck":"","x":-200,"y":1080}])"));
  EXPECT_EQ(decode_placements(encode_placements(kPlaced)), kPlaced);
}

TEST(WidgetPlacementsTest, DecodeRefusesAnythingButAListOfWholePlacements) {
  struct Case {
    const char* name;
    QByteArray text;
    std::optional<size_t> placements;
  };
  // An unknown key is ignored, but a missing one, a wrong type or a family the kind does not offer
  // is refused. Positions must be whole numbers in range: 99999999999 fits in 64 bits but not in
  // 32, and 1e30 fits in neither. The last row is two bytes over 64 KiB.
  const Case cases[] = {
      {"empty", "[]", 0},
      {"one, extra key ignored", R"([{"kind":"TravikWidget","family":"large","deck":"","x":0,"y":0,"z":1}])", 1},
      {"mood widget medium", R"([{"kind":"TravikMinimalWidget","family":"medium","deck":"","x":0,"y":0}])",
       std::nullopt},
      {"unknown kind", R"([{"kind":"Clock","family":"small","deck":"","x":0,"y":0}])", std::nullopt},
      {"missing y", R"([{"kind":"TravikWidget","family":"small","deck":"","x":0}])", std::nullopt},
      {"x as text", R"([{"kind":"TravikWidget","family":"small","deck":"","x":"0","y":0}])", std::nullopt},
      {"x as fraction", R"([{"kind":"TravikWidget","family":"small","deck":"","x":0.5,"y":0}])", std::nullopt},
      {"x far off", R"([{"kind":"TravikWidget","family":"small","deck":"","x":99999999999,"y":0}])", std::nullopt},
      {"x past 64 bits", R"([{"kind":"TravikWidget","family":"small","deck":"","x":1e30,"y":0}])", std::nullopt},
      {"deck as null", R"([{"kind":"TravikWidget","family":"small","deck":null,"x":0,"y":0}])", std::nullopt},
      {"one good one bad", R"([{"kind":"TravikWidget","family":"small","deck":"","x":0,"y":0},7])", std::nullopt},
      {"object", R"({"kind":"TravikWidget"})", std::nullopt},
      {"nested too deep", QByteArray(100000, '[') + QByteArray(100000, ']'), std::nullopt},
      {"truncated", R"([{"kind":"TravikWidget","family":"small")", std::nullopt},
      {"over 64 KiB", "[" + QByteArray(64 * 1024, ' ') + "]", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto decoded = decode_placements(c.text);
    // Ends the test on a mismatch, so the expected count is read only where one is given.
    ASSERT_EQ(decoded.has_value(), c.placements.has_value()) << c.name;
    if (decoded) {
      EXPECT_EQ(decoded->size(), *c.placements) << c.name;
    }
  }
}

TEST(WidgetPlacementsTest, StoredPlacementsAreOwnerOnlyAndReadBack) {
  testing::ScopedDataHome home;
  EXPECT_FALSE(read_placements());
  EXPECT_FALSE(has_widget_placed());
  // The result is true on failure, so a successful write is the false case.
  ASSERT_FALSE(write_placements(kPlaced));
  EXPECT_EQ(read_placements(), kPlaced);
  EXPECT_TRUE(has_widget_placed());
  EXPECT_EQ(testing::file_mode(home.container() + "/widgets.json"), 0600u);
  ASSERT_FALSE(write_placements({}));
  // An emptied list is still a stored list, unlike the missing file at the start of this test.
  EXPECT_EQ(read_placements(), std::vector<WidgetPlacement>{});
  EXPECT_FALSE(has_widget_placed());
}

TEST(WidgetPlacementsTest, AHugeOrDamagedFileMeansNoWidgetPlacedAndIsLeftUnread) {
  testing::ScopedDataHome home;
  ASSERT_FALSE(write_placements(kPlaced));
  const QString path = home.container() + "/widgets.json";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    // Growing the file keeps the valid list at its start, so the refusal below comes from the file
    // as a whole and not from a damaged beginning.
    ASSERT_TRUE(file.resize(100LL * 1024 * 1024));  // sparse: 100 MB that cost no memory to refuse
  }
  EXPECT_FALSE(read_placements());
  EXPECT_FALSE(has_widget_placed());
  QFile damaged(path);
  // Truncating removes the 100 MB first, so this second refusal is due to the JSON breaking off
  // and not to size.
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  damaged.write(R"([{"kind":"TravikWidget","family":"sm)");
  // Closing flushes the buffered bytes, so the read that follows sees the broken text.
  damaged.close();
  EXPECT_FALSE(read_placements());
  EXPECT_FALSE(has_widget_placed());
}

}  // namespace
}  // namespace travik::widgets
