/*
 * Checks the reading of a note type's field names from JSON, and the map of pinned fields with its
 * way to JSON and back. Unusable input gives an empty result, not an error.
 */
#include "card_editor/logic/note_type_fields.h"

#include <gtest/gtest.h>

namespace travik::card_editor {
namespace {

using Names = std::vector<std::string>;

// Order and duplicates are kept, so "Front" appears twice.
TEST(NoteTypeFieldsTest, ReadsNamesAndObjectsSkippingTheRest) {
  EXPECT_EQ(note_type_field_names(R"(["Front", {"name":"Back"}, 3, null, {"x":1}, {"name":7}, ["n"], "Front"])"),
            (Names{"Front", "Back", "Front"}));
  EXPECT_EQ(note_type_field_names(R"({"name":"Front"})"), Names{});
  EXPECT_EQ(note_type_field_names("not json"), Names{});
  EXPECT_EQ(note_type_field_names(""), Names{});
}

// The number under "bad" is dropped alone, but "nt2" goes entirely because its value is no object.
TEST(PinMapTest, ParsesBooleansOnly) {
  const PinMap pins = parse_pin_map(R"({"nt1":{"Front":true,"tags":false,"bad":3},"nt2":7})");
  EXPECT_EQ(pins, (PinMap{{"nt1", {{"Front", true}, {"tags", false}}}}));
  EXPECT_TRUE(parse_pin_map("[1]").empty());
  EXPECT_TRUE(parse_pin_map("garbage").empty());
}

// Unpinning stores false instead of erasing the entry, so has_pins must look at the values.
TEST(PinMapTest, TogglingTwiceLeavesAFalseEntryAndSurvivesStorage) {
  PinMap pins;
  toggle_pin(pins, "nt", "Front");
  EXPECT_TRUE(is_pinned(pins, "nt", "Front"));
  EXPECT_TRUE(has_pins(pins, "nt"));
  toggle_pin(pins, "nt", "Front");
  EXPECT_EQ(pins, (PinMap{{"nt", {{"Front", false}}}}));
  EXPECT_FALSE(has_pins(pins, "nt"));
  EXPECT_EQ(pin_map_json(pins), R"({"nt":{"Front":false}})");
  EXPECT_EQ(parse_pin_map(pin_map_json(pins)), pins);
}

}  // namespace
}  // namespace travik::card_editor
