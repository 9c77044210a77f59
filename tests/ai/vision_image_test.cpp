// Pictures for vision requests: which addresses a card may make us fetch,
// the pinned and capped fetch itself (against the local test server), the
// media folder's references and the data URL limits.
#include "core/ai/vision_image.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/ai/public_address.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/temp_dir.h"

namespace travik::ai {
namespace {

using travik::testing::LlmTestServer;
using travik::testing::ScriptedReply;

TEST(PublicAddressTest, OnlyPublicAddressesMayBeFetched) {
  const std::pair<const char*, bool> cases[] = {
      {"8.8.8.8", true},
      {"172.32.0.1", true},
      {"2606:4700::1111", true},
      {"::ffff:8.8.8.8", true},
      {"127.0.0.1", false},
      {"127.8.9.10", false},
      {"0.0.0.0", false},
      {"10.1.2.3", false},
      {"172.16.0.1", false},
      {"172.31.255.255", false},
      {"192.168.1.1", false},
      {"100.64.0.1", false},
      {"169.254.169.254", false},
      {"224.0.0.1", false},
      {"255.255.255.255", false},
      {"::1", false},
      {"::", false},
      {"fe80::1", false},
      {"fd00::1", false},
      {"::ffff:127.0.0.1", false},
      {"::ffff:10.0.0.1", false},
      {"64:ff9b::a00:1", false},
      {"ff02::1", false},
      {"example.com", false},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(is_public_address_text(address), expected) << address;
}

class VisionImageTest : public ::testing::Test {
 protected:
  // The media folder is created on first use, so a test that writes nothing runs without one.
  void write_media(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(media_);
    std::ofstream(media_ / name, std::ios::binary) << bytes;
  }
  travik::testing::TempDir dir_;
  // Must stay declared after dir_, because members are initialised in declaration order and this
  // one reads dir_.path().
  std::filesystem::path media_ = dir_.path() / "media";
  LlmTestServer server_;
};

TEST_F(VisionImageTest, WebAddressesOtherThanPublicHttpsAreNeverFetched) {
  std::vector<std::string> resolved;
  // Stands in for DNS and records each question, so the test can tell references rejected before a
  // lookup from those rejected because of its answer.
  const AddressResolver spy = [&](const std::string& host, const std::string& port) {
    resolved.push_back(host + ":" + port);
    if (host == "mixed.example") return std::vector<std::string>{"93.184.216.34", "10.0.0.5"};
    if (host == "rebound.example") return std::vector<std::string>{"127.0.0.1"};
    return std::vector<std::string>{};
  };
  const std::string port = std::to_string(server_.port());
  const std::string refused[] = {
      server_.base_url() + "/picture.png",           // http
      "https://mixed.example/picture.png",           // one address is private
      "https://rebound.example:" + port + "/p.png",  // resolves to this machine
      "https://unknown.example/picture.png",         // does not resolve
      "ftp://example.com/picture.png",
  };
  for (const auto& reference : refused) EXPECT_FALSE(load_vision_image(reference, media_, spy)) << reference;
  // The loopback name resolves for real and is refused all the same.
  EXPECT_FALSE(load_vision_image("https://localhost:" + port + "/p.png", media_));
  // The refusals must come before any connection: a request that was sent and then discarded would
  // show up in this count.
  EXPECT_EQ(server_.request_count(), 0u);
  // The http and ftp references are missing because their scheme rules them out before resolving.
  // Port 443 is filled in where an https URL names none.
  const std::vector<std::string> asked{"mixed.example:443", "rebound.example:" + port, "unknown.example:443"};
  EXPECT_EQ(resolved, asked);
}

TEST_F(VisionImageTest, ThePinnedFetchStopsAtTheLimitAndOnlyTalksToTheCheckedAddress) {
  const std::string url = server_.base_url() + "/diagram.png";
  const std::size_t limit = 1000;

  // The two chunks add up to 600 + 400 = 1000 bytes, so this shows that the limit itself is still
  // allowed.
  ScriptedReply fits = ScriptedReply::stream({std::string(600, 'a'), std::string(400, 'b')}, "image/png; q=1");
  server_.enqueue(fits);
  // The last argument permits plain http, which the local test server needs. The second is the
  // address already checked, to which the connection is pinned.
  auto image = fetch_image_pinned(url, "127.0.0.1", limit, std::chrono::seconds(5), "http");
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->bytes.size(), limit);
  EXPECT_EQ(image->content_type, "image/png; q=1");

  // No length announced: the cap is applied while the body arrives, and
  // the rest of it is never waited for.
  ScriptedReply endless = ScriptedReply::stream({std::string(600, 'a'), std::string(401, 'b')}, "image/png");
  endless.streamed = true;
  endless.ending = ScriptedReply::Ending::Stall;
  server_.enqueue(endless);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(fetch_image_pinned(url, "127.0.0.1", limit, std::chrono::seconds(5), "http"));
  // The bound has to stay below the five second timeout. Otherwise a fetch that ignored the cap
  // and gave up on the stalled body would pass too.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));

  server_.enqueue(ScriptedReply::text(404, "gone"));
  EXPECT_FALSE(fetch_image_pinned(url, "127.0.0.1", limit, std::chrono::seconds(5), "http"));
  // Taken after the 404, which did reach the server, so that the next two refusals can be shown to
  // send nothing.
  const auto before = server_.request_count();
  // The URL names another address than the one checked.
  EXPECT_FALSE(fetch_image_pinned(url, "127.0.0.2", limit, std::chrono::seconds(5), "http"));
  // https only by default.
  EXPECT_FALSE(fetch_image_pinned(url, "127.0.0.1", limit, std::chrono::seconds(5)));
  EXPECT_EQ(server_.request_count(), before);
}

TEST_F(VisionImageTest, AFetchedPictureIsTypedByItsHeaderElseByItsPath) {
  EXPECT_EQ(fetched_image_mime("image/png; charset=binary", "https://x/a"), "image/png");
  // The query and fragment are cut off before the extension is read, and case is ignored. In the
  // last check below, .png appears only in the query and so does not count.
  EXPECT_EQ(fetched_image_mime("text/html", "https://x/a.JPG?size=2#top"), "image/jpeg");
  EXPECT_EQ(fetched_image_mime("", "https://x/a.webp"), "image/webp");
  EXPECT_FALSE(fetched_image_mime("text/html", "https://x/page?a.png"));
}

TEST_F(VisionImageTest, CardReferencesFindMediaFilesByTheirDecodedName) {
  write_media("cell diagram.png", "PNG");
  const std::string expected = "data:image/png;base64,UE5H";
  // The /media/ prefix is optional, percent escapes are decoded and outer spaces are trimmed, so
  // all three spellings reach the same file.
  for (const char* reference : {"/media/cell%20diagram.png", "/media/cell diagram.png", " cell%20diagram.png "}) {
    EXPECT_EQ(load_vision_image(reference, media_), expected) << reference;
  }
  // This file really exists one level above the media folder, so the two traversal references are
  // refused for where they point and not because nothing is there. The first hides its slash as
  // %2F, which must not get past the check.
  std::ofstream(dir_.path() / "secret.png", std::ios::binary) << "SECRET";
  for (const char* reference : {"/media/..%2Fsecret.png", "/media/../secret.png", "", "/media/missing.png"}) {
    EXPECT_FALSE(load_vision_image(reference, media_)) << reference;
  }
}

TEST_F(VisionImageTest, DataUrlsAndSizesHaveTheirLimits) {
  EXPECT_EQ(load_vision_image("data:image/gif;base64,R0lG", media_), "data:image/gif;base64,R0lG");
  EXPECT_FALSE(load_vision_image("data:text/plain;base64,aGk=", media_));
  // The payload alone is as long as the limit, so the prefix pushes the whole URL over it.
  EXPECT_FALSE(load_vision_image("data:image/png;base64," + std::string(kMaxVisionDataUrlBytes, 'A'), media_));

  write_media("fits.png", std::string(3'400'000, 'x'));
  write_media("over.png", std::string(3'400'001, 'x'));
  const auto fits = load_vision_image("/media/fits.png", media_);
  ASSERT_TRUE(fits.has_value());
  // 3,400,000 bytes are 4,533,336 base64 characters after the 22-byte prefix.
  EXPECT_EQ(fits->size(), 22u + 4'533'336u);
  // One more byte does not lengthen the base64 text, since both sizes need 1,133,334 groups of
  // three bytes. The refusal therefore depends on the raw file size, not on the length of the data
  // URL.
  EXPECT_FALSE(load_vision_image("/media/over.png", media_));
}

}  // namespace
}  // namespace travik::ai
