#include "card_editor/logic/pasted_media.h"

#include <gtest/gtest.h>

namespace travik::card_editor {
namespace {

// The 8-byte PNG signature and a GIF header, base64 by hand:
// 89 50 4E 47 0D 0A 1A 0A -> iVBORw0KGgo=, "GIF89a" -> R0lGODlh.
constexpr const char* kPngUrl = "data:image/png;base64,iVBORw0KGgo=";
constexpr const char* kGifUrl = "data:image/gif;base64,R0lGODlh";

TEST(PastedMediaTest, AcceptsAnImageOfItsDeclaredFormat) {
  const auto checked = check_pasted_image(kPngUrl, "PNG");
  ASSERT_TRUE(std::holds_alternative<PastedImage>(checked));
  const auto& image = std::get<PastedImage>(checked);
  EXPECT_EQ(image.extension, "png");
  EXPECT_EQ(image.bytes, (std::vector<unsigned char>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  EXPECT_TRUE(std::holds_alternative<PastedImage>(check_pasted_image(kGifUrl, "gif")));
}

TEST(PastedMediaTest, RefusesWhatIsNotAnAllowedImage) {
  struct Refused {
    const char* data_url;
    const char* extension;
  };
  for (const Refused& paste :
       {Refused{kPngUrl, "svg"}, Refused{kPngUrl, "html"}, Refused{kPngUrl, "../png"}, Refused{kPngUrl, ""},
        Refused{kGifUrl, "png"}, Refused{"iVBORw0KGgo=", "png"}, Refused{"data:image/png;base64,iVBORw0K\nGgo=", "png"},
        Refused{"data:image/png;base64,", "png"}, Refused{"data:;base64,PHN2Zz48L3N2Zz4=", "png"}}) {
    SCOPED_TRACE(std::string(paste.data_url) + " / " + paste.extension);
    const auto checked = check_pasted_image(paste.data_url, paste.extension);
    ASSERT_TRUE(std::holds_alternative<PastedImageRefusal>(checked));
    EXPECT_FALSE(std::get<PastedImageRefusal>(checked).message.empty());
  }
}

TEST(PastedMediaTest, RefusesAnOversizedPasteBeforeDecoding) {
  const std::string url = "data:image/png;base64," + std::string((kMaxPastedImageBytes / 3 + 2) * 4, 'A');
  const auto checked = check_pasted_image(url, "png");
  ASSERT_TRUE(std::holds_alternative<PastedImageRefusal>(checked));
  EXPECT_NE(std::get<PastedImageRefusal>(checked).message.find("too large"), std::string::npos);
}

// A picture the web engine could not read reaches the page as an empty
// file: "data:" alone, or a type with no data.
TEST(PastedMediaTest, APasteWithoutBytesIsKnown) {
  EXPECT_TRUE(paste_lost_its_bytes("data:"));
  EXPECT_TRUE(paste_lost_its_bytes("data:image/png;base64,"));
  EXPECT_FALSE(paste_lost_its_bytes(kPngUrl));
  EXPECT_FALSE(paste_lost_its_bytes("data:image/png"));
  EXPECT_FALSE(paste_lost_its_bytes(""));
}

TEST(PastedMediaTest, Base64IsStrict) {
  std::vector<unsigned char> out;
  EXPECT_TRUE(decode_base64_strict("aGk=", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "hi");
  EXPECT_FALSE(decode_base64_strict("aGk", out));
  EXPECT_FALSE(decode_base64_strict("aG=k", out));
  EXPECT_FALSE(decode_base64_strict("a Gk=", out));
  // "l" leaves the low bits set that the padding drops: not canonical.
  EXPECT_FALSE(decode_base64_strict("aGl=", out));
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace travik::card_editor
