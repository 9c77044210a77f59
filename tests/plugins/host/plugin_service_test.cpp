/*
 * Exercises the plugin repository and service against the fixture's database: rows go in through
 * raw SQL or the install calls and come back through queries, toggles, settings updates and
 * uninstalls. A new service object is made for each call, so whatever one step hands to the next
 * lives in the plugins table and, for signed installs, in artifact files under a media directory.
 * The signed cases check row and file together, because several rows may share one file chosen by
 * content hash. Failures are compared by error kind or by displayed text.
 */
#include "core/plugins/plugin_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/clock/wall_clock.h"
#include "core/plugins/plugin_repo.h"
#include "tests/support/store_fixture.h"

namespace travik::plugins {
namespace {

namespace fs = std::filesystem;

class PluginServiceTest : public testing::StoreTest {
 protected:
  // Built anew over the same connection on every use, so a check after a write reads the database
  // and not something a service object kept.
  PluginService service() const { return PluginService(conn()); }
  std::string media() const { return dir_.file("media"); }

  // The digit picks the artifact file: two ids installed with 'a' share one, while 'a' and 'b'
  // lead to different ones. The digest is unrelated to the bytes the tests install, which works
  // because matching the two is the part of verify_and_load, not of persist_signed_install.
  SignedInstall signed_install(const std::string& id, char hash_digit) const {
    SignedInstall install;
    install.id = id;
    install.name = id + " name";
    install.version = "1.0.0";
    // A SHA-256 is 32 bytes, hence 64 hex digits; callers pass lower-case digits from 'a' to 'e'.
    install.content_sha256 = std::string(64, hash_digit);
    install.signature_b64 = "AA==";
    install.capabilities = R"([{"kind":"ReadCards"}])";
    install.listing_version = "1.0.0";
    install.abi_min = 1;
    install.abi_max = 1;
    return install;
  }

  // A success becomes "<ok>", so an unexpected one shows up as a text mismatch instead of reading
  // error() on a result that has none.
  std::string error_of(const Result<Plugin>& result) const { return result ? "<ok>" : result.error().display(); }
};

TEST_F(PluginServiceTest, RepositoryQueries) {
  // find_enabled_wasm wants enabled to be exactly 1, the source 'wasm' and a path that is not
  // empty. Of the six rows, 'two' and 'no_time' fail on enabled, 'manual' on the source and
  // 'no_path' on the path, which leaves two.
  exec(R"(INSERT INTO plugins (id, enabled, source, wasm_path, installed_at) VALUES
          ('newer', 1, 'wasm', '/p/n.wasm', '2024-01-02T10:00:00'),
          ('older', 1, 'wasm', '/p/o.wasm', '2024-01-01T23:59:59'),
          ('two', 2, 'wasm', '/p/t.wasm', '2024-01-01T00:00:00'),
          ('manual', 1, 'manual', '/p/m.wasm', '2024-01-01T00:00:00'),
          ('no_path', 1, 'wasm', '', '2024-01-01T00:00:00'),
          ('no_time', 0, 'wasm', '/p/x.wasm', NULL))");
  PluginRepo repo(conn());
  auto enabled = repo.find_enabled_wasm();
  ASSERT_TRUE(enabled.has_value());
  ASSERT_EQ(enabled->size(), 2u);
  // The oldest installed_at comes first. 'newer' was inserted first and also sorts first by id, so
  // neither of those orders would give this result.
  EXPECT_EQ((*enabled)[0].id, "older");
  EXPECT_EQ((*enabled)[1].id, "newer");
  EXPECT_EQ(repo.find_all()->size(), 6u);
  EXPECT_EQ(repo.find_by_id("no_time")->value().installed_at, std::nullopt);
  // The lookup has two layers: a database failure is an error, while an id without a row is a
  // success that holds nullopt.
  EXPECT_EQ(repo.find_by_id("missing").value(), std::nullopt);

  // A NULL in enabled cannot be read into a Plugin. One such row fails the whole of find_all
  // instead of being skipped.
  exec("UPDATE plugins SET enabled = NULL WHERE id = 'two'");
  EXPECT_EQ(repo.find_all().error().kind(), TravikError::Kind::Database);
  EXPECT_EQ(repo.find_by_id("two").error().kind(), TravikError::Kind::Database);
}

TEST_F(PluginServiceTest, InstallFromManifestFields) {
  // The source "bad" is wrong too, yet the message is about the id, so the id is checked first.
  EXPECT_EQ(error_of(service().install_plugin("", "n", "v", "a", "d", "bad", "{}", system_clock()->local_now())),
            "Invalid input: Plugin id cannot be empty");
  // The source is compared with case, so only the lower-case 'wasm' passes.
  EXPECT_EQ(error_of(service().install_plugin("p", "n", "v", "a", "d", "WASM", "{}", system_clock()->local_now())),
            "Invalid input: Plugin source must be 'built-in' or 'wasm', got 'WASM'");
  // Only id and source are checked here. The other texts may be empty, and the settings schema is
  // stored without being parsed.
  auto installed = service().install_plugin("p", "", "", "", "", "built-in", "not parsed", system_clock()->local_now());
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(installed->settings, "{}");
  EXPECT_EQ(installed->signature_status, "unsigned");
  // Nineteen characters is the length of a time such as 2024-01-02T10:00:00, with no fraction and
  // no zone.
  EXPECT_EQ(installed->installed_at->size(), 19u);
  EXPECT_EQ(service().get_plugin("p").value(), *installed);
  // Installing an id that exists is refused by the database, even with another source.
  // persist_signed_install differs: it replaces the row.
  EXPECT_EQ(service().install_plugin("p", "", "", "", "", "wasm", "", system_clock()->local_now()).error().kind(),
            TravikError::Kind::Database);

  auto toggled = service().toggle_plugin("p", false);
  ASSERT_TRUE(toggled.has_value());
  EXPECT_EQ(service().get_plugin("p")->enabled, 0);
  EXPECT_EQ(error_of(service().toggle_plugin("nobody", true)), "Not found: Plugin with id 'nobody'");
}

TEST_F(PluginServiceTest, SettingsAgainstTheSchema) {
  // The 5 among the required keys is not a string and is passed over: the fourth case below stores
  // its settings with only 'a' and 'c' present.
  const std::string schema = R"({"type":"object","properties":{"a":{},"c":{}},"required":["a",5]})";
  ASSERT_TRUE(
      service().install_plugin("s", "", "", "", "", "built-in", schema, system_clock()->local_now()).has_value());
  ASSERT_TRUE(
      service().install_plugin("free", "", "", "", "", "built-in", "", system_clock()->local_now()).has_value());
  // "Object" with a capital is not taken for an object schema, so the empty properties forbid
  // nothing and the last case may store any key.
  ASSERT_TRUE(service()
                  .install_plugin("capital", "", "", "", "", "built-in", R"({"type":"Object","properties":{}})",
                                  system_clock()->local_now())
                  .has_value());
  struct Case {
    const char* id;
    const char* settings;
    const char* error;  // null: stored byte for byte
  };
  // In the second case both 'z' and 'b' are undeclared. The message names 'b' although 'z' comes
  // first in the text, because the keys are visited in sorted order.
  const Case cases[] = {
      {"s", "{}", "Invalid input: settings is missing required key 'a' declared in settings_schema"},
      {"s", R"({"a":1,"z":2,"b":3})",
       "Invalid input: settings key 'b' is not declared in the plugin's settings_schema"},
      {"s", "[1]", "Invalid input: settings must be a JSON object per the declared settings_schema"},
      {"s", R"({ "a" : [1, 2],  "c" : [] })", nullptr},
      {"free", "[1,2]", nullptr},
      {"free", "7", nullptr},
      {"capital", R"({"anything":1})", nullptr},
  };
  for (const auto& c : cases) {
    // Kept to show that a refused update leaves the stored settings as they were.
    std::string before = service().get_plugin(c.id)->settings;
    auto result = service().update_settings(c.id, c.settings);
    if (c.error) {
      EXPECT_EQ(error_of(result), c.error) << c.settings;
      EXPECT_EQ(service().get_plugin(c.id)->settings, before);
    } else {
      EXPECT_TRUE(result.has_value()) << c.settings << ": " << error_of(result);
      EXPECT_EQ(service().get_plugin(c.id)->settings, c.settings);
    }
  }
  // Settings must parse even where no schema restricts them. Only the start of the message is
  // compared, since the parser's own detail follows it.
  EXPECT_TRUE(
      error_of(service().update_settings("free", "{nope")).starts_with("Invalid input: Invalid settings JSON: "));
}

TEST_F(PluginServiceTest, SignedArtifactsShareFilesAndUninstallKeepsToThePluginsDirectory) {
  const std::vector<uint8_t> bytes = {1, 2, 3};
  auto first =
      service().persist_signed_install(media(), bytes, signed_install("one", 'a'), system_clock()->local_now());
  ASSERT_TRUE(first.has_value()) << error_of(first);
  auto second =
      service().persist_signed_install(media(), bytes, signed_install("two", 'a'), system_clock()->local_now());
  ASSERT_TRUE(second.has_value());
  // The path follows from the media directory and the content hash alone. The plugin id plays no
  // part, which is how two plugins come to share a file.
  fs::path file = artifact_path(media(), std::string(64, 'a'));
  EXPECT_EQ(first->wasm_path, file.string());
  EXPECT_EQ(first->source, "wasm");
  EXPECT_EQ(first->signature_status, "verified");
  EXPECT_TRUE(fs::exists(file));
  // No temporary file is left beside the artifact.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

  // The file lives as long as some row needs it: 'two' still does after the first uninstall, and
  // no row does after the second.
  ASSERT_TRUE(service().uninstall_plugin(media(), "one").has_value());
  EXPECT_TRUE(fs::exists(file));
  ASSERT_TRUE(service().uninstall_plugin(media(), "two").has_value());
  EXPECT_FALSE(fs::exists(file));

  // A row whose path points elsewhere never makes uninstall delete that file.
  std::string outside = dir_.file("precious.txt");
  std::ofstream(outside) << "keep me";
  ASSERT_TRUE(service()
                  .persist_signed_install(media(), bytes, signed_install("three", 'b'), system_clock()->local_now())
                  .has_value());
  exec("UPDATE plugins SET wasm_path = '" + outside + "' WHERE id = 'three'");
  ASSERT_TRUE(service().uninstall_plugin(media(), "three").has_value());
  EXPECT_TRUE(fs::exists(outside));
  // The plugin's real artifact is still removed though wasm_path no longer names it, so the file
  // to delete is not taken from that column.
  EXPECT_FALSE(fs::exists(artifact_path(media(), std::string(64, 'b'))));

  // The row went with the first uninstall, so repeating it is an error and not a silent success.
  EXPECT_EQ(service().uninstall_plugin(media(), "three").error().display(), "Not found: Plugin with id 'three'");
}

TEST_F(PluginServiceTest, ReinstallResetsSettingsAndEnables) {
  ASSERT_TRUE(service()
                  .persist_signed_install(media(), {1}, signed_install("p", 'c'), system_clock()->local_now())
                  .has_value());
  // Moves the row away from what a new install writes, so that the reset to "{}" and 1 can be seen
  // below.
  exec(R"(UPDATE plugins SET settings = '{"x":1}', enabled = 0 WHERE id = 'p')");
  ASSERT_TRUE(service()
                  .persist_signed_install(media(), {2}, signed_install("p", 'd'), system_clock()->local_now())
                  .has_value());
  Plugin row = service().get_plugin("p").value();
  EXPECT_EQ(row.settings, "{}");
  EXPECT_EQ(row.enabled, 1);
  EXPECT_EQ(row.content_sha256, std::string(64, 'd'));
  // The earlier version's file stays on disk.
  EXPECT_TRUE(fs::exists(artifact_path(media(), std::string(64, 'c'))));

  // update keeps the artifact columns.
  ASSERT_TRUE(service().toggle_plugin("p", false).has_value());
  EXPECT_EQ(service().get_plugin("p")->signature_b64, "AA==");
  EXPECT_EQ(service().get_plugin("p")->capabilities, R"([{"kind":"ReadCards"}])");
}

TEST_F(PluginServiceTest, UnwritableMediaDirectory) {
  // A regular file where a directory is needed makes the creation fail whatever the user's rights
  // are, whereas a read-only directory would not stop a test run as root.
  std::string blocker = dir_.file("blocker");
  std::ofstream(blocker) << "a file, not a directory";
  auto result = service().persist_signed_install(blocker, {1}, signed_install("p", 'e'), system_clock()->local_now());
  EXPECT_TRUE(error_of(result).starts_with("Database error: could not create plugins dir: ")) << error_of(result);
  // The failed install must leave no row, or the table would name an artifact that was never
  // written.
  EXPECT_EQ(service().get_plugin("p").error().kind(), TravikError::Kind::NotFound);
}

}  // namespace
}  // namespace travik::plugins
