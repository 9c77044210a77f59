/*
 * Pins the JSON documents that describe image occlusion cards, and the reading of proposed regions
 * from JSON. One image with its regions gives a front and back pair for each region, and the two
 * differ only in whether the answer is shown. The writing of strings and numbers is tested on its
 * own as well, since the documents are compared as exact text.
 */
#include "card_editor/logic/occlusion_document.h"

#include <gtest/gtest.h>

namespace travik::card_editor {
namespace {

// An 800 x 600 image with a labelled and an unlabelled box.
OcclusionCardContent nucleus_diagram() {
  return {"/media/IMG.png", 800, 600, {{120, 64, 90, 28, "Nucleus"}, {310.25, 200, 110, 30.5, std::nullopt}}};
}

// Both texts are written out in full so that a change in key order, spacing or number format fails
// the test. Keys are in alphabetical order, whole numbers carry ".0", and a missing label is
// written as null.
constexpr const char* kSecondFront =
    R"({"activeRegion":1,"footer":"","header":"","imageHeight":600.0,"imageSrc":"/media/IMG.png",)"
    R"("imageWidth":800.0,"regions":[{"height":28.0,"label":"Nucleus","width":90.0,"x":120.0,"y":64.0},)"
    R"({"height":30.5,"label":null,"width":110.0,"x":310.25,"y":200.0}],"showAnswer":false,"type":"occlusion"})";
constexpr const char* kSecondBack =
    R"({"activeRegion":1,"footer":"","header":"","imageHeight":600.0,"imageSrc":"/media/IMG.png",)"
    R"("imageWidth":800.0,"regions":[{"height":28.0,"label":"Nucleus","width":90.0,"x":120.0,"y":64.0},)"
    R"({"height":30.5,"label":null,"width":110.0,"x":310.25,"y":200.0}],"showAnswer":true,"type":"occlusion"})";

TEST(OcclusionDocumentTest, WritesTheDocumentByteForByte) {
  const auto pairs = occlusion_card_pairs(nucleus_diagram());
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].first, kSecondFront);
  EXPECT_EQ(pairs[1].second, kSecondBack);
  // Every card carries all regions; only the active index and the answer flag differ.
  const std::string regions = R"("regions":[{"height":28.0,"label":"Nucleus")";
  EXPECT_NE(pairs[0].first.find(regions), std::string::npos);
  // The first 17 characters end just after the one-digit index, so the rest of both fronts, from
  // position 17 on, must be identical.
  EXPECT_EQ(pairs[0].first.substr(0, 17), R"({"activeRegion":0)");
  EXPECT_EQ(pairs[0].first.substr(17), pairs[1].first.substr(17));
}

TEST(OcclusionDocumentTest, OneRegionGivesOneCardAndNoRegionsNone) {
  OcclusionCardContent content = nucleus_diagram();
  content.regions.resize(1);
  const auto pairs = occlusion_card_pairs(content);
  ASSERT_EQ(pairs.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(pairs[0].first.rfind(R"({"activeRegion":0,)", 0), 0u);
  EXPECT_EQ(pairs[0].second.rfind(R"({"activeRegion":0,)", 0), 0u);
  content.regions.clear();
  EXPECT_TRUE(occlusion_card_pairs(content).empty());
}

TEST(OcclusionDocumentTest, Labels) {
  const auto label_of = [](const char* label) {
    OcclusionCardContent content{"/media/a.png", 10, 10, {{1, 2, 3, 4, std::string(label)}}};
    const std::string doc = occlusion_document(content, 0, false);
    // The 8 skips the key with its quotes and colon. The value ends where the width begins, which
    // relies on "width" following "label" in the document.
    const auto from = doc.find("\"label\":") + 8;
    return doc.substr(from, doc.find(",\"width\"") - from);
  };
  // Quotes, the backslash and the tab are escaped, while the dash stays as raw UTF-8. A label of
  // white space alone counts as missing, but one with a word in it keeps its outer spaces.
  EXPECT_EQ(label_of("say \"hi\\\"\there\xE2\x80\x94"), R"("say \"hi\\\"\there—")");
  EXPECT_EQ(label_of("   "), "null");
  EXPECT_EQ(label_of(" \n"), "null");
  EXPECT_EQ(label_of(" word "), R"(" word ")");
}

// Control characters without a short escape are written as four lower-case hex digits. 0x7f and
// the slash stay as they are, as JSON allows, and the header goes through the same escaping.
TEST(OcclusionDocumentTest, Strings) {
  EXPECT_EQ(occlusion_json_string("\x01"), R"("\u0001")");
  EXPECT_EQ(occlusion_json_string("\x1f"), R"("\u001f")");
  EXPECT_EQ(occlusion_json_string("\x7f"), "\"\x7f\"");
  EXPECT_EQ(occlusion_json_string("\b\f\n\r"), R"("\b\f\n\r")");
  EXPECT_EQ(occlusion_json_string("a/b"), R"("a/b")");
  OcclusionCardContent content{"/media/a.png", 1, 1, {}};
  EXPECT_NE(occlusion_document(content, 0, false, "\x01").find(R"("header":"\u0001")"), std::string::npos);
}

// A whole value keeps its ".0", so 64 is written as "64.0", never as "64".
TEST(OcclusionDocumentTest, Numbers) {
  EXPECT_EQ(occlusion_json_number(64), "64.0");
  EXPECT_EQ(occlusion_json_number(0), "0.0");
  EXPECT_EQ(occlusion_json_number(800), "800.0");
  EXPECT_EQ(occlusion_json_number(12.25), "12.25");
  EXPECT_EQ(occlusion_json_number(1.0 / 3.0), "0.3333333333333333");
}

// Whole and fractional numbers are both accepted, and an absent label reads the same as null.
TEST(OcclusionDocumentTest, DecodesProposals) {
  const auto regions = decode_occlusion_regions(
      R"([{"x":10,"y":20,"width":30,"height":40,"label":null},{"x":1.5,"y":2,"width":3,"height":4,"label":"Aorta"},)"
      R"({"x":0,"y":0,"width":1,"height":1}])");
  ASSERT_TRUE(regions);
  ASSERT_EQ(regions->size(), 3u);
  EXPECT_EQ((*regions)[0], (OcclusionRegion{10, 20, 30, 40, std::nullopt}));
  EXPECT_EQ((*regions)[1], (OcclusionRegion{1.5, 2, 3, 4, "Aorta"}));
  EXPECT_FALSE((*regions)[2].label);
}

// One bad entry refuses the whole list: a missing width, a width given as text or a label that is
// a number is enough.
TEST(OcclusionDocumentTest, RefusesProposalsThatAreNotRegions) {
  for (const char* text :
       {"not json", R"({"x":1})", R"([{"x":1,"y":2,"height":4}])", R"([{"x":1,"y":2,"width":"3","height":4}])",
        R"([{"x":1,"y":2,"width":3,"height":4,"label":5}])"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(decode_occlusion_regions(text));
  }
  // An empty array is a valid answer with no regions, and must stay distinct from a refusal.
  EXPECT_EQ(decode_occlusion_regions("[]"), std::vector<OcclusionRegion>{});
  EXPECT_FALSE(decode_occlusion_regions(std::string(kMaxProposalBytes + 1, ' ')));
}

}  // namespace
}  // namespace travik::card_editor
