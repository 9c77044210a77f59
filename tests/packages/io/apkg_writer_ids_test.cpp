/*
 * Checks the numbers and guids derived from stored ids, then the set that resolves clashes between
 * numbers. A derived id must repeat for equal input, differ between decks, notes and cards, and
 * stay within a fixed range.
 */
#include "core/packages/apkg_writer_ids.h"

#include <gtest/gtest.h>

#include <set>

namespace travik::packages {
namespace {

// 2^53, up to which a double holds each whole number exactly; ids must stay below it.
constexpr std::int64_t kLargestExactJsonInteger = std::int64_t{1} << 53;

TEST(ApkgIds, SameStoredIdSameAnkiIdOtherwiseDistinct) {
  const char* uuid = "0b8f3c2e-5d7a-4e1b-9c6f-2a4d8e0f1b3c";
  EXPECT_EQ(apkg_note_id(uuid), apkg_note_id(std::string(uuid)));
  EXPECT_EQ(apkg_note_guid(uuid), apkg_note_guid(uuid));
  // One set for all kinds: the 1000 rounds must give 4000 different numbers.
  std::set<std::int64_t> ids;
  std::set<std::string> guids;
  for (int i = 0; i < 1000; ++i) {
    std::string stored = "0b8f3c2e-5d7a-4e1b-9c6f-" + std::to_string(100000000000 + i);
    for (std::int64_t id :
         {apkg_deck_id(stored), apkg_note_id(stored), apkg_card_id(stored, 0), apkg_card_id(stored, 1)}) {
      EXPECT_GE(id, kFirstDerivedApkgId);
      EXPECT_LT(id, kLargestExactJsonInteger);
      EXPECT_TRUE(ids.insert(id).second) << stored;
    }
    std::string guid = apkg_note_guid(stored);
    EXPECT_EQ(guid.size(), 18u);
    EXPECT_TRUE(guids.insert(guid).second) << stored;
  }
}

TEST(ApkgIds, ATakenIdMovesToTheNextFreeOne) {
  ApkgIdSet taken;
  EXPECT_EQ(taken.claim(50), 50);
  EXPECT_EQ(taken.claim(51), 51);
  // 50 and 51 are both held, so the claim moves on to 52.
  EXPECT_EQ(taken.claim(50), 52);
  EXPECT_EQ(taken.claim(7), 7);
}

}  // namespace
}  // namespace travik::packages
