/*
 * Runs a TravikDatabase through the life of a plugin: install from signed bytes, calls from
 * reviews and imports, settings, stops, revocation, reload and uninstall. The tests attach a
 * manifest to a WASM fixture, sign the bytes with the fixture's own key and then check the
 * returned value, the SQL rows, the stored files and the hook registry against each other. A
 * publisher key has to be trusted before an install can succeed. A restart is played by opening a
 * second facade on the same files: trusted keys and registered hooks do not carry over, so the key
 * is set again and plugin_load_enabled_into_registry rebuilds the registry from the rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "core/facade/plugin_artifact.h"
#include "core/plugins/plugin_service.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/plugins/test_plugins.h"

namespace travik::facade {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

// Written into the manifest and also passed to the install call as the listing's id, so both sides
// agree unless a test chooses otherwise.
constexpr const char* kId = "com.example.review";
constexpr const char* kVersion = "1.2.0";
// Same day as the "2026-01-15" passed to get_due_cards. A card due on the 14th is therefore one
// day late, and day counts in the expectations start from the 15th.
constexpr const char* kNow = "2026-01-15T10:00:00";

// Holds one publisher key and one due card per test. GoogleTest builds a new fixture object for
// each test, so nothing installed in one test reaches the next.
class PluginOperationsTest : public testing::FacadeTest {
 protected:
  // The base SetUp comes first because exec needs the open database. The card is in the review
  // state and overdue, so it appears in the due list and a Good answer can be rescheduled by the
  // override hook.
  void SetUp() override {
    FacadeTest::SetUp();
    exec(R"(INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck');
            INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date, interval,
                               stability, difficulty, last_review)
              VALUES ('rev1', 'd1', 'RQ', 'RA', 'review', '2026-01-14', 5, 5.0, 5.0, '2026-01-09T10:00:00');)");
  }

  // The manifest lists the same four hooks whatever the arguments are; only id and capabilities
  // vary. A different id changes the bytes and with them the SHA-256, so two plugins built from
  // the one fixture still get separate files.
  Bytes artifact(const std::string& id = kId, std::vector<std::string> capabilities = {
                                                  "ReadCards", "WriteCards", "WriteScheduling", "ImportFormat"}) {
    return testing::with_manifest(
        testing::read_test_plugin("review_plugin"),
        testing::manifest_json(id, kVersion,
                               {"on_before_review", "on_review_override", "on_after_review", "on_import_format"},
                               capabilities));
  }

  // A failing ASSERT returns from this helper and not from the test that called it, and it
  // compiles only because the helper returns void.
  void trust_publisher() { ASSERT_TRUE(db_->plugin_set_trusted_keys({publisher_.public_b64()}).has_value()); }

  // Signature and digest are computed from the bytes passed in, so a refusal through this helper
  // comes from the keys or the revocation list and not from a mismatch. The id must match the one
  // given to artifact(). The schema declares the single settings key "mode", which the settings
  // tests depend on.
  FfiResult<FfiPlugin> install(const Bytes& bytes, const std::string& id = kId) {
    return db_->plugin_install_from_bytes(bytes, publisher_.sign(bytes), testing::sha256_hex(bytes), id, kVersion,
                                          R"({"type":"object","properties":{"mode":{}}})");
  }

  // A facade opened again on the same files, as at the next start-up.
  std::shared_ptr<TravikDatabase> reopen() {
    // db_ stays open beside the new facade. Whatever the new one reports about an earlier event
    // must therefore have been written to the store when it happened, not on closing.
    auto opened = TravikDatabase::open(dir_.file("travik.db"), dir_.file("media"));
    EXPECT_TRUE(opened.has_value());
    EXPECT_TRUE((*opened)->plugin_set_trusted_keys({publisher_.public_b64()}).has_value());
    return *opened;
  }

  // An unknown id fails the expectation and gives back a default status, so the test carries on to
  // its next check instead of reading an empty result. The error text is streamed only on failure,
  // when there is an error to read.
  FfiRuntimeStatus runtime_of(TravikDatabase& db, const std::string& id) {
    auto plugin = db.plugin_get(id);
    EXPECT_TRUE(plugin.has_value()) << plugin.error().display();
    return plugin ? plugin->runtime_status : FfiRuntimeStatus{};
  }

  // Gives the full expected status, so kind and reason are compared in one step.
  static FfiRuntimeStatus load_failed(std::string reason) {
    return {FfiRuntimeStatus::Kind::LoadFailed, std::move(reason), 0, 0};
  }

  // Signs the artifacts and also the revocation lists, so trusting this one key covers both.
  testing::PublisherKey publisher_;
};

// Takes one plugin with all four capabilities through each hook in turn, then through a restart.
TEST_F(PluginOperationsTest, SignedWatPluginRunsTheReviewAndImportHooksEndToEnd) {
  trust_publisher();
  // Kept in a variable because the digest of exactly these bytes is needed again to find the
  // stored file.
  Bytes bytes = artifact();
  auto installed = install(bytes);
  ASSERT_TRUE(installed.has_value()) << installed.error().display();
  EXPECT_EQ(installed->runtime_status.kind, FfiRuntimeStatus::Kind::Loaded);
  EXPECT_EQ(installed->signature_status.kind, FfiSignatureStatus::Kind::Verified);
  // Verified alone would not say by whom; the fingerprint ties the status to the publisher's key.
  EXPECT_EQ(installed->signature_status.fingerprint, plugins::key_fingerprint(publisher_.public_key()));
  EXPECT_EQ(installed->capabilities.size(), 4u);
  EXPECT_EQ(installed->abi_min, 1u);
  EXPECT_TRUE(fs::exists(plugins::artifact_path(db_->media_dir(), testing::sha256_hex(bytes))));

  // Before review: the plugin's front replaces the card's, sanitised.
  auto cards = db_->get_due_cards("d1", "local", "2026-01-15", kNow);
  ASSERT_TRUE(cards.has_value());
  ASSERT_EQ(cards->size(), 1u);
  EXPECT_EQ((*cards)[0].front_content, "<b>bold</b>");
  // The back is unchanged, so the hook's answer replaces the front without touching the other
  // side.
  EXPECT_EQ((*cards)[0].back_content, "RA");

  // Override: 42 days from the day of the answer; the after-review tap runs
  // without disturbing the answer.
  auto reviewed = db_->submit_review("rev1", FfiRating::Good, "local", kNow, 3000);
  ASSERT_TRUE(reviewed.has_value()) << reviewed.error().display();
  EXPECT_EQ(reviewed->new_interval, 42);
  // Counted from the answer on 15 January and not from the old due date of the 14th: 16 days reach
  // 31 January and the other 26 end on 26 February.
  EXPECT_EQ(text("SELECT due_date FROM cards WHERE id = 'rev1'"), "2026-02-26");
  EXPECT_EQ(count("SELECT COUNT(*) FROM reviews WHERE card_id = 'rev1'"), 1);

  // Import format: the plugin reads "csv" files as its own deck; the card
  // texts come back sanitised.
  auto deck = db_->read_registry([](const plugins::HookRegistry& registry) {
    // Two layers are folded here. value_or turns a failing hook into "no plugin took the file",
    // while the outer result still tells whether the registry could be read at all.
    return registry.filter_import_format("csv", {'a', ',', 'b'}).value_or(std::nullopt);
  });
  // The first test is for access to the registry, the second for a plugin that claimed the format.
  // Both must hold before the double dereference below.
  ASSERT_TRUE(deck.has_value() && deck->has_value());
  auto answer = nlohmann::json::parse(**deck);
  EXPECT_EQ(answer["deck_name"], "From plugin");
  EXPECT_EQ(answer["cards"][0]["front"], "<b>Q</b>");
  EXPECT_EQ(answer["cards"][0]["back"], "A");
  auto other = db_->read_registry([](const plugins::HookRegistry& registry) {
    return registry.filter_import_format("apkg", {'x'}).value_or(std::nullopt);
  });
  // If the registry could not be read, value_or would yield "error", which differs from nullopt.
  // The line thus passes only when the registry was read and no plugin claimed "apkg".
  EXPECT_EQ(other.value_or("error"), std::nullopt);

  // The same hook through the facade's import: a .csv file becomes the
  // plugin's deck, with the sanitised card and the element without a front
  // skipped.
  std::string csv = dir_.file("words.csv");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the import opens it.
  std::ofstream(csv) << "a,b\n";
  auto imported = db_->import_apkg(csv, "local");
  ASSERT_TRUE(imported.has_value()) << imported.error().display();
  EXPECT_EQ(count("SELECT COUNT(*) FROM decks WHERE name = 'From plugin' AND user_id = 'local'"), 1);
  EXPECT_EQ(text("SELECT c.front_content FROM cards c JOIN decks d ON d.id = c.deck_id WHERE d.name = 'From plugin'"),
            "<b>Q</b>");

  // The next start-up re-verifies the stored artifact and registers it again.
  auto next = reopen();
  // nullopt means that no cached revocation list is handed over. The return value is the number of
  // plugins that were registered.
  EXPECT_EQ(next->plugin_load_enabled_into_registry(std::nullopt), 1u);
  EXPECT_EQ(runtime_of(*next, kId).kind, FfiRuntimeStatus::Kind::Loaded);
}

// Same code and same hook list as the end-to-end test, with fewer capabilities, so a different
// outcome comes from the capabilities alone.
TEST_F(PluginOperationsTest, CapabilitiesDecideWhichHooksReachThePlugin) {
  trust_publisher();
  // Reads cards but may neither rewrite them nor the schedule.
  ASSERT_TRUE(install(artifact(kId, {"ReadCards"})).has_value());
  auto cards = db_->get_due_cards("d1", "local", "2026-01-15", kNow);
  ASSERT_TRUE(cards.has_value());
  // The hook is still registered, as the count of 1 below shows, but its new front is not applied
  // to the returned card.
  EXPECT_EQ((*cards)[0].front_content, "RQ");
  auto reviewed = db_->submit_review("rev1", FfiRating::Good, "local", kNow, 3000);
  ASSERT_TRUE(reviewed.has_value());
  // 42 is the interval the fixture's override asks for; any other value shows that the normal
  // schedule was used.
  EXPECT_NE(reviewed->new_interval, 42);
  auto counts = db_->read_registry([](const plugins::HookRegistry& registry) {
    return std::vector<size_t>{registry.count_for(plugins::HookType::OnBeforeReview),
                               registry.count_for(plugins::HookType::OnReviewOverride),
                               registry.count_for(plugins::HookType::OnImportFormat)};
  });
  // ReadCards is enough to listen before a review. The override and import hooks are not
  // registered at all, although the manifest names them.
  EXPECT_EQ(counts.value(), (std::vector<size_t>{1, 0, 0}));
}

// Tries two refusals, one for the key and one for the digest, and then looks for traces of either
// in the table and on disk.
TEST_F(PluginOperationsTest, InstallRefusalsStoreNothing) {
  Bytes bytes = artifact();
  // No trusted key is configured by default.
  auto refused = install(bytes);
  ASSERT_FALSE(refused.has_value());
  // The digest and signature fit the bytes here, so the missing key is the sole reason for the
  // refusal.
  EXPECT_EQ(refused.error(),
            FfiError::invalid_input("plugin failed verification: no trusted key verifies this artifact's signature"));

  trust_publisher();
  // The key is trusted now and the signature fits. The digest has the proper length of 64 hex
  // digits but belongs to other content, so the comparison with the listing is what fails.
  auto wrong_hash =
      db_->plugin_install_from_bytes(bytes, publisher_.sign(bytes), std::string(64, '0'), kId, kVersion, "{}");
  ASSERT_FALSE(wrong_hash.has_value());
  EXPECT_EQ(wrong_hash.error(),
            FfiError::invalid_input("plugin failed verification: artifact content hash does not match the listing"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM plugins"), 0);
  // Not even the directory exists, so verification has to finish before anything is created on
  // disk.
  EXPECT_FALSE(fs::exists(fs::path(db_->media_dir()) / "plugins"));

  // Text that is no key is refused with an error instead of being skipped silently.
  EXPECT_FALSE(db_->plugin_set_trusted_keys({"not a key"}).has_value());
}

// Damages three of four installed plugins, each in a different place: the stored signature, the
// file and the stored digest. One broken plugin must not keep the healthy one from loading.
TEST_F(PluginOperationsTest, StartUpLoadMarksEachBrokenPlugin) {
  trust_publisher();
  Bytes good = artifact("good");
  Bytes deleted = artifact("deleted");
  Bytes tampered = artifact("tampered");
  // The plugins go in undamaged, because install itself would refuse a bad one. The harm is done
  // afterwards, behind the facade's back.
  for (auto [bytes, id] : {std::pair{good, "good"}, {deleted, "deleted"}, {tampered, "tampered"}}) {
    ASSERT_TRUE(install(bytes, id).has_value()) << id;
  }
  ASSERT_TRUE(install(artifact("corrupt"), "corrupt").has_value());
  // The asterisk is outside the base64 alphabet, so the signature fails to decode before any key
  // is tried.
  exec("UPDATE plugins SET signature_b64 = 'ab*=' WHERE id = 'corrupt'");
  fs::remove(plugins::artifact_path(db_->media_dir(), testing::sha256_hex(deleted)));
  // The row is changed here, not the file. The expected reason is a digest mismatch and not an
  // unreadable file, so loading must still find the artifact when this column no longer matches
  // its name.
  exec("UPDATE plugins SET content_sha256 = '" + std::string(64, 'f') + "' WHERE id = 'tampered'");

  auto next = reopen();
  EXPECT_EQ(next->plugin_load_enabled_into_registry(std::nullopt), 1u);
  EXPECT_EQ(runtime_of(*next, "good").kind, FfiRuntimeStatus::Kind::Loaded);
  // The escapes are the UTF-8 bytes of a long dash. The space after them matters, since a hex
  // escape would otherwise swallow a following hex digit.
  EXPECT_EQ(runtime_of(*next, "corrupt"),
            load_failed("stored signature is missing or corrupt \xE2\x80\x94 reinstall to restore"));
  // The part in parentheses is the operating system's own text for a file that does not exist.
  EXPECT_EQ(runtime_of(*next, "deleted"), load_failed("plugin file unreadable on disk (No such file or directory); "
                                                      "reinstall to restore"));
  EXPECT_EQ(runtime_of(*next, "tampered"),
            load_failed("re-verification failed at launch: artifact content hash does not match the listing"));

  // Without the key, the same rows fail re-verification.
  auto untrusted = TravikDatabase::open(dir_.file("travik.db"), dir_.file("media")).value();
  // This facade was opened without plugin_set_trusted_keys, so even the undamaged plugin is not
  // loaded.
  EXPECT_EQ(untrusted->plugin_load_enabled_into_registry(std::nullopt), 0u);
  EXPECT_EQ(runtime_of(*untrusted, "good"),
            load_failed("re-verification failed at launch: no trusted key verifies this artifact's signature"));
  auto no_hooks = untrusted->read_registry(
      [](const plugins::HookRegistry& registry) { return registry.count_for(plugins::HookType::OnBeforeReview); });
  // Failing re-verification keeps the plugin out of the registry altogether; it is not merely
  // marked in its status.
  EXPECT_EQ(no_hooks.value(), 0u);
}

// A plugin that runs into a limit would fail the same way on every card:
// its first failure stops it for the rest of the run, the store keeps why,
// and after a restart it stays off with that reason until it is switched
// on again.
TEST_F(PluginOperationsTest, APluginStoppedByALimitIsCalledNoMoreAndSaysWhyAfterARestart) {
  trust_publisher();
  // The fixture's name also serves as the plugin id, so a single string finds the file, the row
  // and the status.
  struct Case {
    const char* fixture;
    const char* reason;
  };
  // Two fixtures share one reason: a flood of host calls is reported as used-up work, just like a
  // long computation.
  const Case cases[] = {
      {"limit_fuel", "it used up the work one call may do"},
      {"limit_memory", "it asked for more than 16 MiB of memory"},
      {"limit_stack", "it called itself deeper than a call may go"},
      {"limit_host_calls", "it used up the work one call may do"},
  };
  for (const Case& c : cases) {
    // The manifest also names on_after_review, a hook this test never triggers, to show that a
    // stop in one hook removes the plugin from the others too.
    Bytes bytes = testing::with_manifest(
        testing::read_test_plugin(c.fixture),
        testing::manifest_json(c.fixture, kVersion, {"on_before_review", "on_after_review"}, {"ReadCards"}));
    ASSERT_TRUE(install(bytes, c.fixture).has_value()) << c.fixture;
  }
  // Several cards are needed to tell "stopped at the first failure" from "failed on the only
  // card".
  for (int i = 0; i < 5; ++i) {
    exec("INSERT INTO cards (id, deck_id, front_content, back_content, card_state, due_date) VALUES ('new" +
         std::to_string(i) + "', 'd1', 'Q', 'A', 'new', '2026-01-15')");
  }
  const auto listeners = [](TravikDatabase& db, plugins::HookType hook) {
    return db.read_registry([&](const plugins::HookRegistry& registry) { return registry.count_for(hook); }).value();
  };
  ASSERT_EQ(listeners(*db_, plugins::HookType::OnBeforeReview), 4u);

  auto cards = db_->get_due_cards("d1", "local", "2026-01-15", kNow);
  ASSERT_TRUE(cards.has_value()) << cards.error().display();
  // The five new cards and rev1. Four failing plugins cost the user no card.
  EXPECT_EQ(cards->size(), 6u);
  // Stopped at the first card: no hook reaches them any more.
  EXPECT_EQ(listeners(*db_, plugins::HookType::OnBeforeReview), 0u);
  EXPECT_EQ(listeners(*db_, plugins::HookType::OnAfterReview), 0u);
  auto next = reopen();
  // Zero because the stop also switched the rows off, as the enabled check below confirms. Loading
  // does not give them another try.
  EXPECT_EQ(next->plugin_load_enabled_into_registry(std::nullopt), 0u);
  for (const Case& c : cases) {
    // The same status is expected from the running facade and from the reopened one, so the reason
    // has to come out unchanged from memory and from the store.
    const FfiRuntimeStatus stopped{FfiRuntimeStatus::Kind::Stopped, c.reason, 0, 0};
    EXPECT_EQ(runtime_of(*db_, c.fixture), stopped) << c.fixture;
    EXPECT_EQ(runtime_of(*next, c.fixture), stopped) << c.fixture << " after a restart";
    EXPECT_FALSE(next->plugin_get(c.fixture)->enabled) << c.fixture;
    // Out of the registry, the row still names the key that signed it.
    const FfiSignatureStatus signed_by{
        FfiSignatureStatus::Kind::Verified, plugins::key_fingerprint(publisher_.public_key()), {}};
    EXPECT_EQ(next->plugin_get(c.fixture)->signature_status, signed_by) << c.fixture;
  }

  // Switched on again, it runs again and the reason is forgotten.
  auto on = next->plugin_toggle("limit_fuel", true);
  ASSERT_TRUE(on.has_value());
  EXPECT_EQ(on->runtime_status.kind, FfiRuntimeStatus::Kind::Loaded);
  // Only the plugin switched on comes back; the other three stay out of the registry.
  EXPECT_EQ(listeners(*next, plugins::HookType::OnBeforeReview), 1u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM plugin_stops WHERE plugin_id = 'limit_fuel'"), 0);
  // Four plugins were stopped and one was switched on again, which leaves three reasons.
  EXPECT_EQ(count("SELECT COUNT(*) FROM plugin_stops"), 3);
  // An uninstalled plugin leaves no reason behind.
  ASSERT_TRUE(next->plugin_uninstall("limit_memory").has_value());
  // Removing limit_memory takes its reason along, so three become two.
  EXPECT_EQ(count("SELECT COUNT(*) FROM plugin_stops"), 2);
}

// The list is passed in by the caller at start-up, as a cached copy would be. No request is made
// in this test.
TEST_F(PluginOperationsTest, CachedRevocationListBlocksAtStartUpAndOnReload) {
  trust_publisher();
  Bytes by_id = artifact("by_id");
  Bytes by_hash = artifact("by_hash");
  ASSERT_TRUE(install(by_id, "by_id").has_value());
  ASSERT_TRUE(install(by_hash, "by_hash").has_value());
  ASSERT_TRUE(install(artifact("fine"), "fine").has_value());
  // An entry may name a plugin by id or by the digest of its bytes; the list has one of each, and
  // "fine" matches neither.
  std::string list = publisher_.signed_revocation_list(
      3, {{{"plugin_id", "by_id"}}, {{"content_sha256", testing::sha256_hex(by_hash)}}});

  auto next = reopen();
  EXPECT_EQ(next->plugin_load_enabled_into_registry(list), 1u);
  EXPECT_EQ(runtime_of(*next, "by_id").kind, FfiRuntimeStatus::Kind::RevocationBlocked);
  // The reason names both the entry that matched and the version of the list, here 3.
  EXPECT_EQ(runtime_of(*next, "by_id").reason, "plugin id 'by_id' is revoked by revocation list v3");
  EXPECT_EQ(runtime_of(*next, "by_hash").kind, FfiRuntimeStatus::Kind::RevocationBlocked);
  EXPECT_EQ(runtime_of(*next, "fine").kind, FfiRuntimeStatus::Kind::Loaded);

  // Enabling a plugin reloads the enabled ones; the list still applies.
  ASSERT_TRUE(next->plugin_toggle("fine", false).has_value());
  EXPECT_EQ(runtime_of(*next, "fine").kind, FfiRuntimeStatus::Kind::Disabled);
  ASSERT_TRUE(next->plugin_toggle("fine", true).has_value());
  EXPECT_EQ(runtime_of(*next, "fine").kind, FfiRuntimeStatus::Kind::Loaded);
  // plugin_toggle was given no list, so the facade must have kept the one from start-up and
  // applied it again when reloading.
  EXPECT_EQ(runtime_of(*next, "by_id").kind, FfiRuntimeStatus::Kind::RevocationBlocked);

  // A list signed by someone else is not honoured.
  testing::PublisherKey stranger;
  // A new facade starts without a list in force. With the stranger's list rejected nothing is
  // blocked, so all three load, "fine" having been switched on again above.
  auto other = reopen();
  EXPECT_EQ(other->plugin_load_enabled_into_registry(stranger.signed_revocation_list(4, {{{"plugin_id", "fine"}}})),
            3u);
}

// Here the list is in force before the first install, so the check has to happen during
// installation and not just at loading.
TEST_F(PluginOperationsTest, RevocationListInForceRefusesInstall) {
  trust_publisher();
  Bytes by_id = artifact("by_id");
  Bytes by_hash = artifact("by_hash");
  std::string digest = testing::sha256_hex(by_hash);
  // The cast to unsigned char matters because std::toupper is undefined for negative values.
  // Capitals in the list must still match the lower-case digest that the facade computes.
  std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::toupper(c); });
  // Nothing is installed yet, so zero plugins load. The call is made for its side effect of
  // putting the list in force.
  ASSERT_EQ(db_->plugin_load_enabled_into_registry(
                publisher_.signed_revocation_list(3, {{{"plugin_id", "by_id"}}, {{"content_sha256", digest}}})),
            0u);

  struct Case {
    const char* id;
    const Bytes* bytes;
    std::string refusal;
  };
  const Case cases[] = {
      {"by_id", &by_id, "plugin id 'by_id' is revoked by revocation list v3"},
      // The list wrote the digest in capitals.
      {"by_hash", &by_hash, "plugin artifact " + testing::sha256_hex(by_hash) + " is revoked by revocation list v3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto installed = install(*c.bytes, c.id);
    ASSERT_FALSE(installed.has_value());
    EXPECT_EQ(installed.error(), FfiError::invalid_input(c.refusal));
    // A refused install leaves neither a row nor, as checked next, a file under the digest's path.
    EXPECT_FALSE(db_->plugin_get(c.id).has_value());
    EXPECT_FALSE(fs::exists(plugins::artifact_path(db_->media_dir(), testing::sha256_hex(*c.bytes))));
  }
  EXPECT_TRUE(install(artifact("fine"), "fine").has_value());
  auto listening = db_->read_registry(
      [](const plugins::HookRegistry& registry) { return registry.count_for(plugins::HookType::OnBeforeReview); });
  // One listener is "fine" alone, so the two refused plugins did not reach the registry either.
  EXPECT_EQ(listening.value(), 1u);
}

// Stays on one facade throughout: a fetched list has to change the running registry without a
// restart.
TEST_F(PluginOperationsTest, AcceptedRevocationListTakesEffectAtOnce) {
  trust_publisher();
  ASSERT_TRUE(install(artifact("bad"), "bad").has_value());
  ASSERT_TRUE(install(artifact("fine"), "fine").has_value());
  testing::LlmTestServer server;
  const std::string url = server.base_url() + "/revocations.json";
  // A lambda, because the count has to be read anew after each list.
  auto listening = [&] {
    return db_
        ->read_registry(
            [](const plugins::HookRegistry& registry) { return registry.count_for(plugins::HookType::OnBeforeReview); })
        .value();
  };

  server.enqueue(testing::ScriptedReply::json(200, publisher_.signed_revocation_list(5, {{{"plugin_id", "bad"}}})));
  // No cached list and a floor of 0, so the caller's side accepts version 5. The same arguments
  // are used for the lists that follow.
  ASSERT_TRUE(db_->plugin_check_revocations(url, std::nullopt, 0).applied);
  EXPECT_EQ(runtime_of(*db_, "bad").kind, FfiRuntimeStatus::Kind::RevocationBlocked);
  EXPECT_EQ(runtime_of(*db_, "fine").kind, FfiRuntimeStatus::Kind::Loaded);
  EXPECT_EQ(listening(), 1u);

  // An older list, accepted against the application's cached version, does
  // not replace the newer one in force.
  server.enqueue(testing::ScriptedReply::json(200, publisher_.signed_revocation_list(4, {{{"plugin_id", "fine"}}})));
  // Version 4 is above the caller's floor of 0 and counts as applied, yet the facade compares it
  // with version 5 in force and keeps that one.
  ASSERT_TRUE(db_->plugin_check_revocations(url, std::nullopt, 0).applied);
  EXPECT_EQ(runtime_of(*db_, "fine").kind, FfiRuntimeStatus::Kind::Loaded);
  EXPECT_EQ(runtime_of(*db_, "bad").kind, FfiRuntimeStatus::Kind::RevocationBlocked);

  // A newer list that no longer names the plugin lets it run again.
  server.enqueue(testing::ScriptedReply::json(200, publisher_.signed_revocation_list(6, nlohmann::json::array())));
  ASSERT_TRUE(db_->plugin_check_revocations(url, std::nullopt, 0).applied);
  // No new install was made; the plugin returns from its stored row and file.
  EXPECT_EQ(runtime_of(*db_, "bad").kind, FfiRuntimeStatus::Kind::Loaded);
  EXPECT_EQ(listening(), 2u);
}

TEST_F(PluginOperationsTest, RowReportsWithoutRegistryInformation) {
  // This call stores a row without an artifact or signature. The row is enabled, but there is
  // nothing that could be loaded for it.
  ASSERT_TRUE(db_->plugin_install("m", "M", "1", "A", "D", "built-in", "{}").has_value());
  auto plugin = db_->plugin_get("m");
  ASSERT_TRUE(plugin.has_value());
  EXPECT_EQ(plugin->runtime_status, load_failed("plugin is enabled but not loaded into the registry"));
  EXPECT_EQ(plugin->signature_status.kind, FfiSignatureStatus::Kind::Unsigned);
  // Switched off, the row reports Disabled and no longer the load failure.
  EXPECT_EQ(db_->plugin_toggle("m", false)->runtime_status.kind, FfiRuntimeStatus::Kind::Disabled);

  // Written by SQL to get values that do not parse. Reading must still return the row: bad
  // capabilities become an empty list and a negative abi_min becomes 0.
  exec(R"(UPDATE plugins SET signature_status = 'rejected', capabilities = 'not json', abi_min = -3 WHERE id = 'm')");
  plugin = db_->plugin_get("m");
  EXPECT_EQ(plugin->signature_status.reason, "stored signature did not verify");
  EXPECT_TRUE(plugin->capabilities.empty());
  EXPECT_EQ(plugin->abi_min, 0u);
  // Stored as verified, but no file verifies under a trusted key now.
  exec(R"(UPDATE plugins SET signature_status = 'verified', content_sha256 = '0123456789abcdef0123' WHERE id = 'm')");
  // The stored word "verified" is not enough by itself; the status falls back to Rejected.
  EXPECT_EQ(db_->plugin_get("m")->signature_status,
            (FfiSignatureStatus{FfiSignatureStatus::Kind::Rejected, {}, "stored signature did not verify"}));

  auto list = db_->plugin_list();
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->size(), 1u);
  // Get and uninstall give the same error for an unknown id, so uninstalling twice is reported and
  // not ignored.
  EXPECT_EQ(db_->plugin_get("nobody").error(), FfiError::not_found("Plugin with id 'nobody'"));
  EXPECT_EQ(db_->plugin_uninstall("nobody").error(), FfiError::not_found("Plugin with id 'nobody'"));
}

TEST_F(PluginOperationsTest, SettingsUninstallAndReinstall) {
  trust_publisher();
  Bytes bytes = artifact();
  ASSERT_TRUE(install(bytes).has_value());
  // install() declares "mode" alone, so "other" is refused and the stored settings stay as they
  // were.
  EXPECT_EQ(db_->plugin_update_settings(kId, R"({"other":1})").error(),
            FfiError::invalid_input("settings key 'other' is not declared in the plugin's settings_schema"));
  auto updated = db_->plugin_update_settings(kId, R"({"mode":"x"})");
  ASSERT_TRUE(updated.has_value());
  EXPECT_EQ(updated->settings, R"({"mode":"x"})");

  // Installing again replaces the row and leaves one registered plugin.
  auto again = install(bytes);
  ASSERT_TRUE(again.has_value());
  // The earlier {"mode":"x"} is gone: a reinstall starts with empty settings.
  EXPECT_EQ(again->settings, "{}");
  auto registered = db_->read_registry(
      [](const plugins::HookRegistry& registry) { return registry.count_for(plugins::HookType::OnBeforeReview); });
  // A second registration beside the first would make this 2 and call the plugin twice for each
  // card.
  EXPECT_EQ(registered.value(), 1u);

  ASSERT_TRUE(db_->plugin_uninstall(kId).has_value());
  // Uninstalling clears three places: the file here, the registry entry and the row in the checks
  // below.
  EXPECT_FALSE(fs::exists(plugins::artifact_path(db_->media_dir(), testing::sha256_hex(bytes))));
  auto after = db_->read_registry(
      [](const plugins::HookRegistry& registry) { return registry.count_for(plugins::HookType::OnBeforeReview); });
  EXPECT_EQ(after.value(), 0u);
  EXPECT_EQ(db_->plugin_list()->size(), 0u);
}

// The row changes while the registry lock is poisoned: the operation
// reports the row, and the registry step it skipped is said on stderr.
TEST_F(PluginOperationsTest, ARegistryStepThatCannotRunIsReported) {
  trust_publisher();
  ASSERT_TRUE(install(artifact()).has_value());
  testing::LlmTestServer server;
  // The exception passes through to the caller and leaves the lock poisoned for the rest of the
  // test, so each later registry step runs into it.
  EXPECT_THROW(db_->write_registry([](plugins::HookRegistry&) -> int { throw std::logic_error("crash"); }),
               std::logic_error);

  const std::string skipped = std::string("plugin \"") + kId + "\": ";
  // The order of the cases counts. The plugin is disabled before it is enabled, so that enabling
  // has a reload to attempt, and it is uninstalled last because the others need its row.
  struct Case {
    std::string said;
    std::function<bool()> run;
  } cases[] = {
      {skipped + "settings update in the registry skipped: ",
       [&] { return db_->plugin_update_settings(kId, R"({"mode":"x"})").has_value(); }},
      {skipped + "disable in the registry skipped: ", [&] { return db_->plugin_toggle(kId, false).has_value(); }},
      {skipped + "reload skipped: ", [&] { return db_->plugin_toggle(kId, true).has_value(); }},
      {"plugins not reloaded under the new revocation list: ",
       [&] {
         // The list names an id that is not installed. The reload is attempted because a new list
         // came into force, not because a plugin was hit.
         server.enqueue(
             testing::ScriptedReply::json(200, publisher_.signed_revocation_list(5, {{{"plugin_id", "x"}}})));
         return db_->plugin_check_revocations(server.base_url() + "/revocations.json", std::nullopt, 0).applied;
       }},
      {skipped + "removal from the registry skipped: ", [&] { return db_->plugin_uninstall(kId).has_value(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    ::testing::internal::CaptureStderr();
    const bool done = c.run();
    // The capture ends before the expectations, so their own failure output is not swallowed.
    // GoogleTest also allows just one stderr capture at a time.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(done);
    EXPECT_NE(said.find(c.said + "Database error: Plugin registry lock error: poisoned lock"), std::string::npos)
        << said;
  }
  // The row is gone even though its removal from the registry was skipped.
  EXPECT_EQ(db_->plugin_list()->size(), 0u);
}

// Reads the schema out of the bytes first and then hands it to the install, the way a caller
// without a separate listing would.
TEST_F(PluginOperationsTest, TheManifestsSchemaReadBeforeInstallGuardsTheSettings) {
  trust_publisher();
  const nlohmann::json schema = {{"type", "object"}, {"properties", {{"deck", nlohmann::json::object()}}}};
  Bytes bytes =
      testing::with_manifest(testing::read_test_plugin("review_plugin"),
                             testing::manifest_json(kId, kVersion, {"on_before_review"}, {"ReadCards"}, 1, 1, schema));
  auto declared = plugin_declared_settings_schema(bytes);
  ASSERT_TRUE(declared.has_value());
  // Compared as parsed JSON, so spacing and key order in the returned text do not matter.
  EXPECT_EQ(nlohmann::json::parse(*declared), schema);
  // Reading it stores nothing.
  EXPECT_EQ(count("SELECT COUNT(*) FROM plugins"), 0);

  // Calls the facade directly because the install() helper would pass its own schema with "mode"
  // instead of the declared one.
  auto installed = db_->plugin_install_from_bytes(bytes, publisher_.sign(bytes), testing::sha256_hex(bytes), kId,
                                                  kVersion, *declared);
  ASSERT_TRUE(installed.has_value());
  EXPECT_EQ(db_->plugin_update_settings(kId, R"({"colour":"red"})").error(),
            FfiError::invalid_input("settings key 'colour' is not declared in the plugin's settings_schema"));
  EXPECT_TRUE(db_->plugin_update_settings(kId, R"({"deck":"Spanish"})").has_value());

  // Without a manifest there is nothing to read: the core says so.
  auto bare = plugin_declared_settings_schema(testing::read_test_plugin("review_plugin"));
  // The plain fixture has no manifest section; with_manifest is what adds it in the other tests.
  ASSERT_FALSE(bare.has_value());
  EXPECT_EQ(bare.error(), FfiError::invalid_input("plugin artifact has no \"travik.manifest\" section"));
  // A manifest without a schema declares the empty one.
  EXPECT_EQ(plugin_declared_settings_schema(artifact()).value(), "{}");
}

// Covers where the list comes from: a fresh fetch, the cached copy when the fetch fails, or an
// error when neither is usable.
TEST_F(PluginOperationsTest, RevocationCheckOverHttp) {
  trust_publisher();
  testing::LlmTestServer server;
  std::string url = server.base_url() + "/storage/v1/object/public/plugins/revocations.json";
  std::string list = publisher_.signed_revocation_list(5, {{{"plugin_id", "bad"}}});
  // Version 2 with no entries, so a fallback to the cache shows up as version 2 and an empty list
  // of ids.
  std::string cached = publisher_.signed_revocation_list(2, nlohmann::json::array());
  const std::string rejected = "revocation list rejected: no trusted key verifies this revocation list";

  server.enqueue(testing::ScriptedReply::json(200, list));
  FfiRevocationResult applied = db_->plugin_check_revocations(url, cached, 2);
  // The accepted list is returned word for word with its version, so the caller can hand it back
  // later as the cached one.
  EXPECT_EQ(applied, (FfiRevocationResult{true, 5, {"bad"}, list, ""}));
  EXPECT_EQ(server.last_request().method, "GET");

  server.enqueue(testing::ScriptedReply::text(404, "missing"));
  // A 404 counts as no fetch, so the cached list is checked and applied in its place.
  EXPECT_EQ(db_->plugin_check_revocations(url, cached, 2), (FfiRevocationResult{true, 2, {}, cached, ""}));
  server.enqueue(testing::ScriptedReply::text(404, "missing"));
  EXPECT_EQ(db_->plugin_check_revocations(url, std::nullopt, 0).error,
            "revocation list unavailable (no fetch, no cache)");
  // A fetched list that does not verify is not replaced by the cached one.
  server.enqueue(testing::ScriptedReply::text(200, "not json"));
  EXPECT_EQ(db_->plugin_check_revocations(url, cached, 0).error, rejected);
  server.enqueue(testing::ScriptedReply::json(200, list));
  // The signature is good, but version 5 is below the floor of 6. Without this rule an old signed
  // list could bring back a revoked plugin.
  EXPECT_EQ(db_->plugin_check_revocations(url, std::nullopt, 6).error,
            "revocation list rejected: revocation list rolled back: offered version 5 is below the applied floor 6");

  // No reply is queued for this or the next call. A bad address is treated like a failed fetch, so
  // the cached version 2 is used.
  EXPECT_EQ(db_->plugin_check_revocations("not a url", cached, 0).new_version, 2u);
  // A file URL is not read either, and with no cache that leaves the error.
  EXPECT_EQ(db_->plugin_check_revocations("file:///etc/passwd", std::nullopt, 0).error,
            "revocation list unavailable (no fetch, no cache)");
}

}  // namespace
}  // namespace travik::facade
