/*
 * Drives a HookRegistry with scripted plugins and checks which are called, in what order, with
 * what payload, and what status they end up with. A test registers plugins, scripts their answers,
 * then fires one of three kinds of dispatch: a tap only notifies, a waterfall feeds one plugin's
 * output to the next, and a filter looks for an answer. Plugins of the fixture write to one shared
 * log, so its entries show the order across plugins and the payload after the settings were merged
 * in. Tests that run a table of cases build a new registry for each row instead.
 */
#include "core/plugins/hook_registry.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/plugins/scripted_plugin.h"

namespace travik::plugins {
namespace {

using testing::manifest_listening;
using testing::ScriptedPlugin;
using testing::verified;
using Log = std::vector<ScriptedPlugin::Call>;

class HookRegistryTest : public ::testing::Test {
 protected:
  // Registers a scripted plugin and returns a handle for scripting it; the
  // registry owns the object.
  ScriptedPlugin* add(const std::string& id, std::vector<HookType> hooks, const std::string& settings = "{}") {
    auto plugin = std::make_unique<ScriptedPlugin>(manifest_listening(id, std::move(hooks)), log_);
    // The raw pointer has to be taken before the move below empties the unique_ptr. It is valid
    // only while the registry keeps the plugin, so it must not be used after the same id is
    // registered again or unregistered.
    ScriptedPlugin* handle = plugin.get();
    registry_.register_verified(verified(std::move(plugin)), settings);
    return handle;
  }

  // Entries read as plugin id, colon, hook name, such as "a:on_after_review", so one comparison
  // checks both who was called and in which order.
  std::vector<std::string> hooks_called() const {
    std::vector<std::string> names;
    for (const auto& call : *log_) names.push_back(call.hook);
    return names;
  }

  // Shared with the plugins, which append to it from inside the registry while the test reads it
  // from outside.
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
  HookRegistry registry_;
};

TEST_F(HookRegistryTest, ReRegistrationMovesThePluginToTheEndWithNewSettings) {
  add("a", {HookType::OnAfterReview}, R"({"v":1})");
  add("b", {HookType::OnAfterReview});
  // The second registration of "a" replaces the first instead of adding to it: the log below holds
  // two calls, not three, and "a" now comes after "b".
  add("a", {HookType::OnAfterReview}, R"({"v":2})");
  registry_.tap_after_review("{}");
  EXPECT_EQ(hooks_called(), (std::vector<std::string>{"b:on_after_review", "a:on_after_review"}));
  EXPECT_EQ(log_->back().payload, R"({"settings":{"v":2}})");
  EXPECT_EQ(registry_.runtime_status("a"), RuntimeStatus::loaded());
}

TEST_F(HookRegistryTest, DisabledPluginKeepsTrustButLeavesDispatch) {
  // The hook is named twice in the manifest, yet the plugin counts as one listener and would be
  // called once per event.
  add("a", {HookType::OnAfterReview, HookType::OnAfterReview});
  EXPECT_EQ(registry_.count_for(HookType::OnAfterReview), 1u);
  registry_.mark_disabled("a");
  EXPECT_EQ(registry_.count_for(HookType::OnAfterReview), 0u);
  EXPECT_EQ(registry_.runtime_status("a"), RuntimeStatus::disabled());
  ASSERT_TRUE(registry_.trust_info("a").has_value());
  EXPECT_EQ(registry_.trust_info("a")->fingerprint, "test-fingerprint");
  registry_.tap_after_review("{}");
  EXPECT_TRUE(log_->empty());

  // Registering is also the way back from disabled. "a" does not regain its old place but lines up
  // behind "b", which was registered in the meantime.
  add("b", {HookType::OnAfterReview});
  add("a", {HookType::OnAfterReview});
  registry_.tap_after_review("{}");
  EXPECT_EQ(hooks_called(), (std::vector<std::string>{"b:on_after_review", "a:on_after_review"}));
}

TEST_F(HookRegistryTest, UnregisterAndUnknownIds) {
  // Removing an id that was never registered is harmless and leaves no status or trust entry
  // behind.
  registry_.unregister("never");
  EXPECT_FALSE(registry_.runtime_status("never").has_value());
  EXPECT_FALSE(registry_.trust_info("never").has_value());

  // Settings sent for an id that is not registered yet are not kept for later; the plugin starts
  // with those given at registration.
  registry_.update_settings("a", R"({"early":true})");
  add("a", {HookType::OnAfterReview}, R"({"late":true})");
  registry_.tap_after_review("{}");
  EXPECT_EQ(log_->back().payload, R"({"settings":{"late":true}})");

  registry_.record_load_failure("a", "broken");
  EXPECT_EQ(registry_.runtime_status("a"), RuntimeStatus::load_failed("broken"));
  // Unregistering clears the recorded failure too, so the id is then as unknown as one that was
  // never added.
  registry_.unregister("a");
  EXPECT_FALSE(registry_.runtime_status("a").has_value());
  EXPECT_EQ(registry_.count_for(HookType::OnAfterReview), 0u);
}

TEST_F(HookRegistryTest, SettingsInjection) {
  struct Case {
    const char* settings;
    const char* payload;
    const char* received;
  };
  // Settings that are not JSON become an empty object, while an array is passed on as it is. A
  // payload that is not an object is replaced by an empty one before the settings go in, and a
  // "settings" member the caller sent is overwritten. Members come out sorted at every level
  // because nlohmann::json keeps object keys in order, which is why b, a turns into a, b.
  const Case cases[] = {
      {"not json", R"({"b":1,"a":2})", R"({"a":2,"b":1,"settings":{}})"},
      {"[1,2]", "{}", R"({"settings":[1,2]})"},
      {"{}", "[]", R"({"settings":{}})"},
      {"{}", "not json", R"({"settings":{}})"},
      {R"({"k":"v"})", R"({"settings":"old","z":{"y":1,"x":2}})", R"({"settings":{"k":"v"},"z":{"x":2,"y":1}})"},
  };
  for (const auto& c : cases) {
    HookRegistry registry;
    auto plugin = std::make_unique<ScriptedPlugin>(manifest_listening("p", {HookType::OnAfterReview}));
    // The log is fetched while the test still owns the plugin; the shared pointer then keeps it
    // readable after the plugin has moved into the registry.
    auto log = plugin->log();
    registry.register_verified(verified(std::move(plugin)), c.settings);
    registry.tap_after_review(c.payload);
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->front().payload, c.received) << c.settings << " / " << c.payload;
  }
}

TEST_F(HookRegistryTest, WaterfallChainsOutputsAndStripsSettings) {
  auto* a = add("a", {HookType::OnBeforeReview}, R"({"who":"a"})");
  add("b", {HookType::OnBeforeReview}, R"({"who":"b"})");
  // The hook returns its whole input with one member changed, so its output still carries the
  // settings of "a". The registry has to take them out before "b" gets its own, or one plugin
  // would see another's settings.
  a->before_review = [](const std::string& payload) {
    auto json = nlohmann::json::parse(payload);
    json["front"] = "changed by a";
    return Result<std::string>(json.dump());
  };
  auto result = registry_.waterfall_before_review(R"({"card_id":"c1","front":"F"})");
  ASSERT_TRUE(result.has_value());
  // The caller sees no settings either, although "b", which is unscripted, hands back the payload
  // it was given.
  EXPECT_EQ(*result, R"({"card_id":"c1","front":"changed by a"})");
  ASSERT_EQ(log_->size(), 2u);
  EXPECT_EQ((*log_)[1].payload, R"({"card_id":"c1","front":"changed by a","settings":{"who":"b"}})");
}

TEST_F(HookRegistryTest, WaterfallWithNonJsonOutput) {
  auto* a = add("a", {HookType::OnBeforeReview});
  // As the last output in the chain, text that is not JSON reaches the caller unchanged.
  a->before_review = [](const std::string&) { return Result<std::string>("x"); };
  EXPECT_EQ(registry_.waterfall_before_review("{}"), "x");

  // With a plugin behind it, "x" cannot carry settings, so "b" is given an empty object plus its
  // own. It passes that on, and with the settings removed the caller gets {} instead of "x".
  add("b", {HookType::OnBeforeReview}, R"({"s":1})");
  auto result = registry_.waterfall_before_review("{}");
  EXPECT_EQ((*log_).back().payload, R"({"settings":{"s":1}})");
  EXPECT_EQ(result, "{}");
}

// A plugin that fails (out of fuel, say) is passed over: the plugins before
// and after it keep their changes, and it shows as failed.
TEST_F(HookRegistryTest, AFailingPluginIsPassedOverAndShowsAsFailed) {
  auto* a = add("a", {HookType::OnBeforeReview});
  auto* b = add("b", {HookType::OnBeforeReview});
  add("c", {HookType::OnBeforeReview});
  // Builds a hook that sets one member and keeps the rest. It captures bare pointers, which is
  // fine for the string literals used here but would dangle with temporary strings.
  auto change = [](const char* key, const char* value) {
    return [key, value](const std::string& payload) {
      auto json = nlohmann::json::parse(payload);
      json[key] = value;
      return Result<std::string>(json.dump());
    };
  };
  a->before_review = change("front", "by a");
  b->before_review = [](const std::string&) {
    return Result<std::string>(
        fail(TravikError::internal("WASM hook 'on_before_review' execution failed: out of fuel")));
  };
  auto result = registry_.waterfall_before_review(R"({"card_id":"c1","front":"F","back":"B"})");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, R"({"back":"B","card_id":"c1","front":"by a"})");
  EXPECT_EQ(hooks_called(),
            (std::vector<std::string>{"a:on_before_review", "b:on_before_review", "c:on_before_review"}));
  // "c" receives what "a" produced, as if "b" had not been in the chain.
  EXPECT_EQ((*log_)[2].payload, R"({"back":"B","card_id":"c1","front":"by a","settings":{}})");
  EXPECT_EQ(registry_.runtime_status("a"), RuntimeStatus::loaded());
  EXPECT_EQ(registry_.runtime_status("b"),
            RuntimeStatus::hook_failed(
                TravikError::internal("WASM hook 'on_before_review' execution failed: out of fuel").display()));
  // A failed call changes the status but not the dispatch list, so "b" would be called again next
  // time. Disabling, a load failure or a revocation does take a plugin out.
  EXPECT_EQ(registry_.count_for(HookType::OnBeforeReview), 3u);

  // Registered again, it starts clean.
  add("b", {HookType::OnBeforeReview});
  EXPECT_EQ(registry_.runtime_status("b"), RuntimeStatus::loaded());
}

TEST_F(HookRegistryTest, AFailedOverrideLetsTheNextPluginAnswerAndFailedTapsShowToo) {
  auto* a = add("a", {HookType::OnReviewOverride, HookType::OnAfterReview});
  auto* b = add("b", {HookType::OnReviewOverride});
  // An error here counts as no answer and the search goes on to "b". The import filter behaves
  // differently: there the first error ends the search.
  a->review_override = [](const std::string&, const std::string&) {
    return Result<std::optional<std::string>>(fail(TravikError::internal("trap")));
  };
  b->review_override = [](const std::string&, const std::string&) {
    return Result<std::optional<std::string>>(R"({"interval":3})");
  };
  auto answer = registry_.filter_review_override("{}", R"({"rating":"good"})");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::optional<std::string>(R"({"interval":3})"));
  EXPECT_EQ(registry_.runtime_status("a")->kind, RuntimeStatus::Kind::HookFailed);

  auto* c = add("c", {HookType::OnAfterReview});
  c->after_review = [](const std::string&) { return Status(fail(TravikError::internal("no"))); };
  registry_.tap_after_review("{}");
  // A tap gives its caller no error, so the status is where the failure can be seen.
  EXPECT_EQ(registry_.runtime_status("c")->kind, RuntimeStatus::Kind::HookFailed);
}

TEST_F(HookRegistryTest, FilterTakesTheFirstAnswer) {
  add("a", {HookType::OnReviewOverride});
  auto* b = add("b", {HookType::OnReviewOverride});
  add("c", {HookType::OnReviewOverride});
  // "a" is unscripted and gives no answer, so the search moves on to "b". Its answer ends the
  // search, and "c" never appears in the log.
  b->review_override = [](const std::string&, const std::string& second) {
    return Result<std::optional<std::string>>(R"({"interval":10})");
  };
  auto answer = registry_.filter_review_override(R"({"card_id":"c1"})", R"({"rating":"good"})");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, std::optional<std::string>(R"({"interval":10})"));
  EXPECT_EQ(hooks_called(), (std::vector<std::string>{"a:on_review_override", "b:on_review_override"}));
  // The second argument arrives exactly as the caller passed it, with no settings merged in.
  EXPECT_EQ(log_->back().second, R"({"rating":"good"})");
}

TEST_F(HookRegistryTest, FilterErrorsEndTheSearchAndNoListenerMeansNoAnswer) {
  // No listener is a success holding an empty optional, which callers must tell apart from the
  // error result further down.
  auto none = registry_.filter_import_format("csv", {});
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
  auto* a = add("a", {HookType::OnImportFormat});
  add("b", {HookType::OnImportFormat});
  a->import_format = [](const std::string&, const std::vector<uint8_t>&) {
    return Result<std::optional<std::string>>(fail(TravikError::internal("bad file")));
  };
  auto answer = registry_.filter_import_format("csv", {'x'});
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(hooks_called(), std::vector<std::string>{"a:on_import_format"});
}

TEST_F(HookRegistryTest, TapCallsEveryPluginEvenWhenAllFail) {
  for (const char* id : {"a", "b", "c"}) {
    auto* plugin = add(id, {HookType::OnCardsImported});
    // Each plugin fails, so a tap that stopped at the first error would log only "a".
    plugin->cards_imported = [](const std::string&) { return Status(fail(TravikError::internal("no"))); };
  }
  registry_.tap_cards_imported(R"({"cards_imported":3})");
  EXPECT_EQ(hooks_called(),
            (std::vector<std::string>{"a:on_cards_imported", "b:on_cards_imported", "c:on_cards_imported"}));
}

TEST_F(HookRegistryTest, PluginsAreCalledOnlyWithTheCapabilitiesTheirHooksNeed) {
  using Kind = CapabilityV1::Kind;
  struct Case {
    HookType hook;
    std::vector<Kind> granted;
    size_t listeners;
  };
  // Each row grants exactly the listed capabilities and expects 1 listener if they suffice,
  // otherwise 0. The override hook is refused with ReadCards alone and accepted once
  // WriteScheduling is added, and WriteCards does not stand in for ReadCards.
  const Case cases[] = {
      {HookType::OnBeforeReview, {}, 0},
      {HookType::OnBeforeReview, {Kind::ReadCards}, 1},
      {HookType::OnAfterReview, {Kind::WriteCards}, 0},
      {HookType::OnAfterReview, {Kind::ReadCards}, 1},
      {HookType::OnReviewOverride, {Kind::ReadCards}, 0},
      {HookType::OnReviewOverride, {Kind::ReadCards, Kind::WriteScheduling}, 1},
      {HookType::OnImportFormat, {Kind::ReadCards}, 0},
      {HookType::OnImportFormat, {Kind::ImportFormat}, 1},
      {HookType::OnCardsImported, {Kind::ReadCards}, 1},
  };
  for (const auto& c : cases) {
    HookRegistry registry;
    PluginManifest manifest = manifest_listening("p", {c.hook});
    // Whatever the helper filled in is dropped, so only the grants of this row decide the outcome.
    manifest.capabilities.clear();
    for (Kind kind : c.granted) manifest.capabilities.push_back(CapabilityV1::simple(kind));
    registry.register_verified(verified(std::make_unique<ScriptedPlugin>(manifest)), "{}");
    EXPECT_EQ(registry.count_for(c.hook), c.listeners) << hook_name(c.hook) << " with " << c.granted.size();
  }
}

TEST_F(HookRegistryTest, CardTextChangesNeedWriteCardsAndAreSanitised) {
  PluginManifest reader = manifest_listening("reader", {HookType::OnBeforeReview});
  reader.capabilities = {CapabilityV1::simple(CapabilityV1::Kind::ReadCards)};
  auto reading = std::make_unique<ScriptedPlugin>(reader, log_);
  reading->before_review = [](const std::string&) {
    return Result<std::string>(R"({"front":"<b>taken</b>","extra":1})");
  };
  registry_.register_verified(verified(std::move(reading)), "{}");
  // The new front is discarded and the back the plugin left out is restored, because it may not
  // change card text. The member "extra" is not card text and stays.
  EXPECT_EQ(registry_.waterfall_before_review(R"({"back":"B","front":"F"})"), R"({"back":"B","extra":1,"front":"F"})");

  auto* writer = add("writer", {HookType::OnBeforeReview});
  writer->before_review = [](const std::string&) {
    return Result<std::string>(R"({"back":"<script>x()</script>kept","front":"<i>new</i><img src=x onerror=y()>"})");
  };
  // The script element goes together with its content and the image tag goes as a whole, while
  // plain formatting such as the i element stays. "extra" from the reader is gone because the
  // writer's output replaces the payload and does not repeat it.
  EXPECT_EQ(registry_.waterfall_before_review(R"({"back":"B","front":"F"})"),
            R"({"back":"kept","front":"<i>new</i>"})");
  // A card's own text that no plugin changed is left alone.
  writer->before_review = [](const std::string& payload) { return Result<std::string>(payload); };
  EXPECT_EQ(registry_.waterfall_before_review(R"({"front":"<u>mine</u><img src=a>"})").value_or("error"),
            R"({"extra":1,"front":"<u>mine</u><img src=a>"})");
}

// Hook output nested far past the depth limit used to be parsed and then
// written back recursively, which ran out of stack. It now reads as output
// that is not JSON: passed on as it came, like any other unreadable answer.
TEST_F(HookRegistryTest, DeeplyNestedOutputIsPassedOnUnread) {
  // The brackets are balanced, so the text is well-formed JSON and its depth alone makes it
  // unreadable to the registry.
  const std::string deep =
      R"({"front":"<b>x</b>","deep":)" + std::string(200'000, '[') + std::string(200'000, ']') + "}";
  PluginManifest reader = manifest_listening("reader", {HookType::OnBeforeReview});
  reader.capabilities = {CapabilityV1::simple(CapabilityV1::Kind::ReadCards)};
  auto reading = std::make_unique<ScriptedPlugin>(reader, log_);
  reading->before_review = [&](const std::string&) { return Result<std::string>(deep); };
  registry_.register_verified(verified(std::move(reading)), "{}");
  EXPECT_EQ(registry_.waterfall_before_review(R"({"front":"F"})"), deep);

  auto* writer = add("writer", {HookType::OnBeforeReview}, "{\"s\":" + std::string(200'000, '[') + "}");
  writer->before_review = [&](const std::string&) { return Result<std::string>(deep); };
  // The writer runs after the reader and is handed an empty object in place of the unreadable
  // output, just as with "x" above.
  EXPECT_EQ(registry_.waterfall_before_review(R"({"front":"F"})"), deep);
  EXPECT_EQ(log_->back().payload, R"({"settings":{}})");  // the deep settings were not read either

  auto* importer = add("importer", {HookType::OnImportFormat});
  const std::string answer =
      R"({"cards":[{"front":"<script>x</script>","n":)" + std::string(200'000, '[') + std::string(200'000, ']') + "}]}";
  importer->import_format = [&](const std::string&, const std::vector<uint8_t>&) {
    return Result<std::optional<std::string>>(answer);
  };
  // An import answer that is too deep to read still counts as an answer and comes back byte for
  // byte.
  auto passed_on = registry_.filter_import_format("csv", {'x'});
  ASSERT_TRUE(passed_on.has_value());
  EXPECT_EQ(*passed_on, std::optional<std::string>(answer));
}

TEST_F(HookRegistryTest, LoadFailuresAndRevocationsLeaveDispatch) {
  add("a", {HookType::OnAfterReview});
  // The plugin was already registered, so this shows that a failure recorded later takes it out of
  // dispatch while its trust details remain.
  registry_.record_load_failure("a", "broken");
  EXPECT_EQ(registry_.count_for(HookType::OnAfterReview), 0u);
  registry_.tap_after_review("{}");
  EXPECT_TRUE(log_->empty());
  EXPECT_TRUE(registry_.trust_info("a").has_value());

  add("b", {HookType::OnAfterReview});
  registry_.record_revocation_block("b", "revoked");
  EXPECT_EQ(registry_.runtime_status("b"), RuntimeStatus::revocation_blocked("revoked"));
  // Both plugins are now out, each for its own reason, and the hook has no listener left.
  EXPECT_EQ(registry_.count_for(HookType::OnAfterReview), 0u);
}

}  // namespace
}  // namespace travik::plugins
