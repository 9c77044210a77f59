// The one object through which the application reaches the core. It owns
// the store connection behind the database mutex, the hook registry behind
// a reader-writer lock, and the map of running explanation streams. It is
// shared: each call in flight holds its own reference. Every operation
// reads the current time from the clock it was opened with.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/ai/http_client.h"
#include "core/clock/clock.h"
#include "core/clock/wall_clock.h"
#include "core/facade/active_streams.h"
#include "core/facade/ai_call.h"
#include "core/facade/ai_provider_types.h"
#include "core/facade/ai_types.h"
#include "core/facade/app_lock_types.h"
#include "core/facade/audit_types.h"
#include "core/facade/card_types.h"
#include "core/facade/chat_types.h"
#include "core/facade/document_types.h"
#include "core/facade/explain_types.h"
#include "core/facade/dashboard_types.h"
#include "core/facade/deck_types.h"
#include "core/facade/ffi_error.h"
#include "core/facade/gamification_types.h"
#include "core/facade/kb_index_types.h"
#include "core/facade/generation_types.h"
#include "core/facade/guarded.h"
#include "core/facade/plugin_types.h"
#include "core/facade/package_types.h"
#include "core/facade/scheduler_settings_cache.h"
#include "core/facade/scheduling_types.h"
#include "core/facade/search_types.h"
#include "core/facade/statistics_types.h"
#include "core/facade/sync_types.h"
#include "core/facade/tag_types.h"
#include "core/facade/tutor_profile_types.h"
#include "core/facade/types.h"
#include "core/plugins/hook_registry.h"
#include "core/plugins/revocation.h"
#include "core/plugins/trusted_keys.h"
#include "core/store/types/plugin.h"
#include "core/store/database.h"

namespace travik::facade {

class TravikDatabase : public std::enable_shared_from_this<TravikDatabase> {
 public:
  // `clock` is where the operations read the current time: the system
  // clock unless the caller (a test) gives another; never null.
  static FfiResult<std::shared_ptr<TravikDatabase>> open(const std::string& db_path, const std::string& media_dir,
                                                         std::shared_ptr<const Clock> clock = system_clock());

  const std::string& media_dir() const { return media_dir_; }
  const Clock& clock() const { return *clock_; }

  // ---- PIN and HTML stripping (no lock) ----
  FfiResult<std::string> auth_hash_pin(const std::string& pin) const;
  FfiResult<bool> auth_verify_pin(const std::string& pin, const std::string& pin_hash) const;
  // True when a hash that has just verified is of an older or weaker form.
  bool auth_pin_needs_rehash(const std::string& pin_hash) const;
  FfiResult<std::string> strip_card_html(const std::string& html) const;

  // ---- app lock (this computer's, of no user) ----
  // The stored state; a database that never stored one reads as no PIN,
  // no failures, no lockout.
  FfiResult<FfiAppLockState> get_app_lock_state();
  // Replaces the stored state; negative counts are refused (invalid input).
  FfiResult<void> set_app_lock_state(const FfiAppLockState& state);

  // ---- note types ----
  FfiResult<std::vector<FfiNoteType>> get_note_types(const std::string& user_id);
  // Makes the user's built-in note types ("Travik Basic", "Travik Cloze")
  // when they are missing; never adds a second of either.
  FfiResult<void> ensure_builtin_note_types(const std::string& user_id);

  // ---- review ----
  FfiResult<std::vector<FfiCard>> get_due_cards(const std::string& deck_id, const std::string& user_id,
                                                const std::string& today, const std::string& now_ts);
  FfiResult<FfiReviewResult> submit_review(const std::string& card_id, FfiRating rating, const std::string& user_id,
                                           const std::string& now, int32_t duration_ms);

  // ---- preferences ----
  FfiResult<FfiUserPreferences> get_preferences(const std::string& user_id);
  FfiResult<void> update_preferences(const std::string& user_id, const FfiUserPreferences& prefs);

  // ---- dashboard and statistics ----
  FfiResult<FfiDashboardData> get_dashboard_data(const std::string& user_id);
  FfiResult<FfiDashboardCritical> get_dashboard_critical(const std::string& user_id);

  // A scope or deck id stands for that deck and every deck below it; none
  // means all of the user's decks.
  FfiResult<std::vector<FfiReviewStats>> get_review_stats(const std::string& user_id, int32_t days);
  // The statistics windows are local days: from `first_day` (none: the
  // whole history) through the caller's local `today`, "YYYY-MM-DD" each;
  // days are the learner's local days.
  FfiResult<std::vector<FfiReviewStats>> get_review_stats_scoped(const std::string& user_id,
                                                                 const std::optional<std::string>& scope,
                                                                 const std::optional<std::string>& first_day,
                                                                 const std::string& today);
  FfiResult<FfiTimeStats> get_time_stats(const std::string& user_id, const std::optional<std::string>& scope,
                                         const std::optional<std::string>& first_day, const std::string& today);
  FfiResult<std::vector<FfiRatingCount>> get_rating_distribution(const std::string& user_id,
                                                                 const std::optional<std::string>& deck_id,
                                                                 const std::optional<std::string>& first_day,
                                                                 const std::string& today);
  // The three reads above in one pass over the window's reviews.
  FfiResult<FfiRangeStatistics> get_range_statistics(const std::string& user_id,
                                                     const std::optional<std::string>& scope,
                                                     const std::optional<std::string>& first_day,
                                                     const std::string& today);
  FfiResult<std::vector<FfiCardStateCount>> get_card_state_distribution(const std::string& user_id,
                                                                        const std::optional<std::string>& deck_id);
  FfiResult<std::vector<FfiCardTime>> get_card_time_ranking(const std::string& user_id,
                                                            const std::optional<std::string>& scope, int32_t limit);
  FfiResult<std::vector<FfiReview>> get_card_reviews(const std::string& card_id);
  // (end of dashboard and statistics)

  // ---- decks and tags ----
  FfiResult<FfiDeck> create_deck(const std::string& user_id, const std::string& name, const std::string& description);
  FfiResult<void> update_deck(const std::string& deck_id, const std::string& name, const std::string& description);
  // Deletes the deck with every deck below it and all their cards.
  FfiResult<void> delete_deck(const std::string& deck_id);
  // No parent makes the deck top-level. The parent must be a deck of the
  // same user, outside the moved deck's subtree.
  FfiResult<void> set_deck_parent(const std::string& deck_id, const std::optional<std::string>& parent_id);
  FfiResult<void> set_deck_goal(const std::string& user_id, const std::string& deck_id,
                                const std::optional<std::string>& target_date, std::optional<double> target_retention);

  FfiResult<FfiTag> create_tag(const std::string& user_id, const std::string& name);
  FfiResult<std::vector<FfiTag>> get_tags(const std::string& user_id);
  FfiResult<std::vector<FfiTag>> get_card_tags(const std::string& card_id);
  // Tags attach to notes: a card made without a note gets one (of the
  // user's built-in note type of the card's kind, made when missing,
  // holding its front and back) so it can be tagged.
  FfiResult<void> ensure_card_note(const std::string& card_id, const std::string& user_id);
  // Cards without tags have no entry.
  FfiResult<std::unordered_map<std::string, std::vector<FfiTag>>> get_card_tags_bulk(
      const std::vector<std::string>& card_ids);
  // (end of decks and tags)

  // ---- cards, bulk edits, search and scheduling ----
  // An empty card type makes a basic card. The deck is not read first: an
  // unknown deck fails as a database error.
  FfiResult<FfiCard> create_card(const std::string& deck_id, const std::string& front, const std::string& back,
                                 const std::string& card_type);
  FfiResult<FfiCard> get_card(const std::string& card_id);
  // Replaces front and back; every scheduling field stays.
  FfiResult<void> update_card(const std::string& card_id, const std::string& front, const std::string& back);
  FfiResult<void> update_card_css(const std::string& card_id, const std::string& css);
  FfiResult<void> delete_card(const std::string& card_id);
  // The deck's own cards; sub-decks are not included.
  FfiResult<std::vector<FfiCard>> get_deck_cards(const std::string& deck_id);
  FfiResult<uint32_t> get_deck_card_count(const std::string& deck_id);
  // A cursor without "|" reads the first page.
  FfiResult<FfiCardPage> get_deck_cards_page(const std::string& deck_id, const std::optional<std::string>& cursor,
                                             uint32_t limit);

  // Only cards in the user's decks.
  FfiResult<std::vector<FfiCard>> search_cards(const std::string& user_id, const FfiSearchFilter& filter);
  // The scheduling figures of the user's cards among the ids, by due day:
  // id, deck, state, interval, due day, suspended, buried, leech, stability,
  // difficulty and lapses; the texts are left empty. For statistics over
  // many cards; one SQL placeholder per id, so callers pass them in batches.
  FfiResult<std::vector<FfiCard>> get_card_figures(const std::string& user_id,
                                                   const std::vector<std::string>& card_ids);
  FfiResult<void> bulk_delete_cards(const std::vector<std::string>& card_ids);
  // Cards without a note get one of the tag owner's built-in note type
  // first, so every card named takes the tag.
  FfiResult<void> bulk_tag_cards(const std::vector<std::string>& card_ids, const std::string& tag_id);
  // Returns the number of tag links removed.
  FfiResult<uint32_t> bulk_remove_tag(const std::vector<std::string>& card_ids, const std::string& tag_id);
  FfiResult<void> bulk_flag_cards(const std::vector<std::string>& card_ids, int32_t flag);
  // "red", "orange", "green" or "blue"; none clears the flag.
  FfiResult<void> bulk_flag(const std::vector<std::string>& card_ids, const std::optional<std::string>& flag_color);
  FfiResult<void> bulk_suspend_cards(const std::vector<std::string>& card_ids, bool suspend);
  FfiResult<void> bulk_suspend(const std::vector<std::string>& card_ids, bool suspended);
  FfiResult<void> bulk_move_cards(const std::vector<std::string>& card_ids, const std::string& target_deck_id);

  // The card is found by id alone; the user id selects the preferences.
  FfiResult<FfiIntervalPreview> preview_intervals(const std::string& card_id, const std::string& user_id,
                                                  const std::string& now);
  FfiResult<std::vector<double>> get_fsrs_parameters(const std::string& user_id);
  FfiResult<std::vector<double>> reset_fsrs_parameters(const std::string& user_id);
  // Fits the weights to the user's review log without holding the database
  // mutex, then stores them.
  FfiResult<FfiOptimizeResult> optimize_fsrs_parameters(const std::string& user_id);
  // A deck covers its subtree; none covers all of the user's decks.
  FfiResult<FfiRetentionForecast> get_retention_forecast(const std::string& user_id,
                                                         const std::optional<std::string>& deck_id,
                                                         uint32_t horizon_days, int64_t now_unix);
  // A deck covers that deck's own cards.
  FfiResult<std::vector<FfiCardRetention>> get_card_retention_snapshot(const std::string& user_id,
                                                                       const std::optional<std::string>& deck_id,
                                                                       int64_t now_unix);
  // (end of cards, bulk edits, search and scheduling)

  // ---- gamification ----
  // Thin wrappers over the game economy; the game rules and their error
  // texts are the gamification service's. A user without a statistics row
  // reads as all zeros. The streak is the one standing on the local day, as
  // every screen shows it: a lapsed streak reads 0.
  FfiResult<FfiUserStats> get_user_stats(const std::string& user_id);
  FfiResult<std::vector<FfiUserItem>> get_user_items(const std::string& user_id);
  FfiResult<std::vector<FfiUserItem>> get_equipped_items(const std::string& user_id);
  // The eight catalog entries in display order; takes no lock.
  std::vector<FfiShopItem> get_shop_catalog() const;
  // `cost` must be the catalog price.
  FfiResult<FfiUserItem> purchase_item(const std::string& user_id, const std::string& item_name, int32_t cost);
  // Returns the user's equipped items after the change.
  FfiResult<std::vector<FfiUserItem>> equip_cosmetic(const std::string& user_id, const std::string& item_name);
  FfiResult<void> unequip_cosmetic(const std::string& user_id, const std::string& item_name);
  FfiResult<FfiConsumableResult> use_consumable(const std::string& user_id, const std::string& item_name,
                                                const std::string& now_timestamp);
  FfiResult<bool> is_double_gems_active(const std::string& user_id, const std::string& now_timestamp);
  // The stored end of the double-gems boost as written ("...Z" for UTC,
  // zoneless for local time); empty when none was ever started. Reads only.
  FfiResult<std::string> get_double_gems_expiry(const std::string& user_id);
  // Both return the gems credited.
  FfiResult<int32_t> award_review_gems(const std::string& user_id, int32_t card_count, bool is_double);
  FfiResult<int32_t> award_session_bonus(const std::string& user_id, bool is_double);
  // `today` is the learner's local day, "YYYY-MM-DD".
  FfiResult<FfiStreakResult> update_streak(const std::string& user_id, const std::string& today);
  // Hides the streak-at-risk alert for the rest of the local day.
  FfiResult<void> dismiss_streak_alert(const std::string& user_id);
  FfiResult<FfiMascotState> get_mascot_state_v2(const FfiMascotContext& ctx);
  // (end of gamification)

  // ---- plugins ----
  // The publisher keys (base64 of 32-byte Ed25519 public keys) whose
  // signatures verify plugin artifacts and revocation lists. None by
  // default; the application reads them from its configuration (setting
  // "plugins/trustedPublisherKeys") and sets them right after open, before
  // plugin_load_enabled_into_registry. An invalid key changes nothing.
  FfiResult<void> plugin_set_trusted_keys(const std::vector<std::string>& keys_b64);
  FfiResult<std::vector<FfiPlugin>> plugin_list();
  FfiResult<FfiPlugin> plugin_get(const std::string& id);
  // A plugin declared by manifest fields, without an artifact.
  FfiResult<FfiPlugin> plugin_install(const std::string& id, const std::string& name, const std::string& version,
                                      const std::string& author, const std::string& description,
                                      const std::string& source, const std::string& settings_schema);
  // Verifies the artifact (digest pin, signature, manifest, ABI) before
  // anything is stored, then stores and registers it. A plugin that the
  // revocation list in force names is refused likewise.
  FfiResult<FfiPlugin> plugin_install_from_bytes(
      const std::vector<uint8_t>& wasm, const std::vector<uint8_t>& signature, const std::string& content_sha256,
      const std::string& listing_plugin_id, const std::string& listing_version, const std::string& settings_schema);
  FfiResult<FfiPlugin> plugin_toggle(const std::string& id, bool enabled);
  FfiResult<FfiPlugin> plugin_update_settings(const std::string& id, const std::string& settings_json);
  FfiResult<void> plugin_uninstall(const std::string& id);
  // Re-verifies and registers every enabled artifact plugin; a plugin that
  // the revocation list in force names (the cached one, when it verifies
  // and is newer) is not registered and shows as revocation blocked.
  // Returns how many were registered.
  FfiResult<uint32_t> plugin_load_enabled_into_registry(const std::optional<std::string>& cached_revocation_json);
  // Fetches and checks the published revocation list. Holds no lock while
  // it waits, up to 10 s, on the network: the application runs it off the
  // main thread. A list it accepts that is newer than the one in force
  // takes effect at once: the enabled plugins are reloaded under it. Never
  // fails.
  FfiRevocationResult plugin_check_revocations(const std::string& list_url,
                                               const std::optional<std::string>& cached_json, uint64_t cached_version);

 private:
  struct PluginTrustState {
    plugins::TrustedKeys keys;
    // The newest verified list seen in this run (from the start-up load or a
    // check); installs and reloads honour it.
    std::optional<plugins::RevocationList> revocations;
  };
  FfiPlugin plugin_record(const Plugin& row);
  // Plugins a limit stopped in the hooks just run are switched off with the
  // reason in the store, so they stay off after a restart too.
  void keep_plugin_stops();
  void load_one_plugin(plugins::HookRegistry& registry, const Plugin& row, const PluginTrustState& trust,
                       uint32_t& registered);
  PluginTrustState plugin_trust_state();
  // Puts `list` in force when none is or it is newer; true when it did.
  static bool adopt_revocation_list(PluginTrustState& trust, plugins::RevocationList list);
  void apply_accepted_revocation_list(plugins::RevocationList list);

  std::shared_ptr<Guarded<PluginTrustState>> plugin_trust_ =
      std::make_shared<Guarded<PluginTrustState>>("Plugin trust lock error", PluginTrustState{});

 public:
  // (end of plugins)

  // ---- import, export and sharing ----
  // An Anki package (.apkg or .colpkg), or any file an import-format plugin
  // turns into cards. The package is read before the database mutex is
  // taken; media files go to the media directory.
  FfiResult<FfiImportResult> import_apkg(const std::string& file_path, const std::string& user_id);
  // The deck's own cards as an Anki package (the file's bytes).
  FfiResult<std::string> export_apkg(const std::string& deck_id);
  // The deck as a .travik archive (the file's bytes).
  FfiResult<std::string> share_export_file(const std::string& deck_id, bool include_scheduling);
  // The same bytes, with the number of cards written into them.
  FfiResult<FfiShareExportResult> share_export_archive(const std::string& deck_id, bool include_scheduling);
  // The deck as a share code; without scheduling every card reads as new.
  FfiResult<FfiShareResult> share_generate_code(const std::string& deck_id, bool include_scheduling);
  // Each creates a new top-level deck; the name and card count are those of
  // the code or archive.
  FfiResult<FfiShareImportResult> share_import_code(const std::string& code, const std::string& user_id);
  FfiResult<FfiShareImportResult> share_import_file(const std::string& file_bytes, const std::string& user_id);
  // A compacted copy of the whole database in a new file.
  FfiResult<void> backup_database(const std::string& target_path);
  // (end of import, export and sharing)

  // ---- sync, identity and encryption migration ----
  // Moves the rows of "local" to the cloud user, or back; on failure
  // nothing moves.
  FfiResult<FfiLinkReport> link_local_user(const std::string& cloud_uid);
  FfiResult<FfiLinkReport> unlink_local_user(const std::string& cloud_uid);
  // The deleted account's rows go to "local" for whoever signs in next, as
  // never sent.
  FfiResult<FfiLinkReport> release_deleted_user(const std::string& cloud_uid);
  FfiResult<std::vector<FfiSyncDeck>> sync_local_dirty_decks(const std::string& user_id);
  FfiResult<std::vector<FfiSyncCard>> sync_local_dirty_cards(const std::string& user_id);
  FfiResult<std::vector<FfiSyncTombstone>> sync_local_tombstones(const std::string& user_id);
  // Take the rows exactly as listed and sent: a row edited (or deleted
  // again) since it was listed stays dirty. Return the rows marked. A row
  // the cloud copy refused by last write wins is left out: it stays dirty
  // until its winner, pulled back, replaces it.
  FfiResult<uint32_t> sync_mark_decks_pushed(const std::vector<FfiSyncDeck>& sent);
  FfiResult<uint32_t> sync_mark_cards_pushed(const std::vector<FfiSyncCard>& sent);
  FfiResult<uint32_t> sync_mark_tombstones_pushed(const std::string& user_id,
                                                  const std::vector<FfiSyncTombstone>& sent);
  // Last write wins (core/sync/version_order.h); return the rows written,
  // or deleted for the tombstones. Rows whose deck is not stored here are
  // reported in FfiSyncApplyReport, not a failure: the skipped ones are to
  // be applied again after a later pull. So are the rows that lost.
  FfiResult<FfiSyncApplyReport> sync_apply_remote_decks(const std::vector<FfiSyncDeck>& decks);
  FfiResult<FfiSyncApplyReport> sync_apply_remote_cards(const std::vector<FfiSyncCard>& cards);
  FfiResult<uint32_t> sync_apply_remote_tombstones(const std::vector<FfiSyncTombstone>& tombstones);
  FfiResult<void> mark_encryption_migration_step(const std::string& user_id, const std::string& step);
  FfiResult<FfiEncryptionMigrationState> load_encryption_migration_state(const std::string& user_id);
  FfiResult<void> record_encryption_migration_error(const std::string& user_id, const std::string& message);
  FfiResult<void> update_encryption_migration_status(const std::string& user_id, const std::string& status);
  // (end of sync, identity and encryption migration)

  // ---- AI operations ----
  // Each returns an awaitable that runs nothing until awaited; awaiting runs
  // the operation's database work on the awaiting thread and its model
  // requests on the AI runtime, never holding the database mutex across a
  // request.

  // Provider checks and model lists; no lock is taken. The checks turn every
  // failure into their result.
  AiCall<FfiProviderCheckResult> check_ai_provider(FfiAiProviderConfig config);
  AiCall<FfiProviderStatus> check_provider_status(FfiAiProviderConfig config);
  AiCall<std::vector<std::string>> list_ai_models(FfiAiProviderConfig config);

  // A cached answer under `hash` (counted as a hit) gives UseCache whatever
  // the feature; otherwise "card_generation", "chat" or "explain" (exact)
  // give the router's cloud dispatch, anything else "Unknown AI feature: ".
  // The router decides by the feature alone: the token estimate and whether
  // a local model server answers are passed on and change nothing.
  AiCall<FfiRoutingDecision> route_ai_request(std::string feature, uint32_t estimated_input_tokens,
                                              bool ollama_reachable, std::string hash);
  // The response cache, at most 1000 entries after each store (least
  // recently used go first). A lookup counts a hit; a store over an
  // existing key replaces answer, model, finish reason and token counts.
  AiCall<std::optional<std::string>> cache_lookup(std::string hash);
  AiCall<void> cache_store(std::string hash, std::string model, std::string response,
                           std::optional<std::string> finish_reason, uint32_t input_tokens, uint32_t output_tokens);

  // Cost telemetry. An id already recorded fails. Rollups read up to
  // `limit` unflushed events (oldest first) and mark nothing; the caller
  // marks the delivered events. The summary counts flushed events too.
  AiCall<void> record_cost_event(FfiCostEvent event);
  AiCall<std::vector<FfiDailyRollup>> flush_cost_events(uint32_t limit);
  AiCall<void> mark_cost_events_flushed(std::vector<std::string> event_ids);
  AiCall<FfiCostSummary> get_cost_summary(std::string install_id, std::string month);
  // Explanations of one of the user's cards (another user's card is not
  // found). The deck's other cards go into the prompt as context up to an
  // estimate of 10000 tokens. The plain explanation never uses the cache;
  // the personalised one is tuned to the card's tutor mode at `now_unix`
  // and answers a repeated request from the cache.
  AiCall<std::string> explain_card(std::string card_id, std::string user_id, FfiAiProviderConfig config);
  AiCall<FfiExplainResult> explain_card_personalized(std::string card_id, std::string user_id,
                                                     FfiAiProviderConfig config, int64_t now_unix);
  // Streamed: the text arrives through `callback` only; the call completes
  // when the stream is over (the personalised result then has empty text).
  // Failures of the stream itself arrive as on_error, not as the result.
  // `token` is fresh per request and names the stream for a cancel.
  AiCall<void> explain_card_stream(std::string card_id, std::string user_id, FfiAiProviderConfig config,
                                   std::shared_ptr<ExplainStreamCallback> callback, std::string token);
  AiCall<FfiExplainResult> explain_card_personalized_stream(std::string card_id, std::string user_id,
                                                            FfiAiProviderConfig config,
                                                            std::shared_ptr<ExplainStreamCallback> callback,
                                                            std::string token, int64_t now_unix);
  // A failing card of the user taught over its theme: the other cards of its
  // deck that share a tag of its note (all of them when none does or it has
  // no tags) up to an estimate of 10000 tokens, the theme's statistics, its
  // tutor profile at `now_unix`, and the first of its pictures that loads
  // (front, then back; web pictures only from public https addresses). A
  // repeated request is answered from the cache.
  AiCall<FfiExplainResult> explain_card_knowledge_graph(std::string card_id, std::string user_id,
                                                        FfiAiProviderConfig config, int64_t now_unix);
  // Stops the stream under `token`: no callback follows and nothing is
  // cached. A cancel that arrives before its stream has started stops that
  // stream before it asks the model; an unknown token changes nothing else.
  AiCall<void> cancel_explain_stream(std::string token);

  // The generation inbox of one deck, only the user's drafts. Listing is
  // oldest first. An update cleans front and back as drafts are cleaned.
  // Approval turns the selected drafts into new cards of the deck (due
  // today) and empties the user's inbox of that deck, all or nothing;
  // returns the cards created. Unknown ids are no error.
  AiCall<std::vector<FfiPendingCard>> get_pending_cards(std::string deck_id, std::string user_id);
  AiCall<void> update_pending_card(std::string card_id, std::string user_id, std::string front, std::string back,
                                   bool selected);
  AiCall<void> delete_pending_card(std::string card_id, std::string user_id);
  AiCall<void> discard_all_pending_cards(std::string deck_id, std::string user_id);
  AiCall<int32_t> approve_pending_cards(std::string deck_id, std::string user_id);
  // A card a model wrote for the user, put straight into the user's deck
  // (no inbox): both sides cleaned as drafts are, due today. Another user's
  // or an unknown deck is NotFound and stores nothing. Returns the card id.
  FfiResult<std::string> create_drafted_card(const std::string& deck_id, const std::string& user_id,
                                             const std::string& front, const std::string& back,
                                             const std::string& card_type);

  // Drafts cards from one of the user's processed documents into one of the
  // user's decks (see generate_drafts in generation_worker.h): the drafts
  // are stored in the deck's inbox, selected, and returned in order. The
  // batch checks its arguments first (an empty deck id, no sources or an
  // empty source), then generates source after source and stops at the first
  // failure, whose error it returns; drafts of earlier sources stay.
  // A generation with a non-empty `token` runs under it until it ends:
  // cancel_generation(token) closes its model call at once (also when the
  // cancel comes first), and the cancelled source stores no drafts.
  AiCall<std::vector<FfiGeneratedCard>> generate_cards_from_document(std::string document_id, std::string deck_id,
                                                                     std::string user_id, FfiAiProviderConfig config,
                                                                     FfiAiEffort effort, std::string token = {});
  AiCall<FfiBatchGenResult> generate_cards_batch(std::string user_id, std::vector<std::string> sources,
                                                 std::string deck_id, FfiAiProviderConfig config, FfiAiEffort effort,
                                                 std::string token = {});
  AiCall<void> cancel_generation(std::string token);

  // Source documents. `file_type` "pdf", "docx", "pptx" or "md" (exact);
  // anything else is read as text. Over 50 MiB is refused before any
  // reading. Pictures of Word documents and slide decks go to the media
  // directory. A document that drafts still name cannot be deleted.
  AiCall<FfiDocument> process_document(std::string user_id, std::string filename, std::string file_type,
                                       std::string file_data);
  AiCall<std::vector<FfiDocument>> get_documents(std::string user_id);
  AiCall<void> delete_document(std::string document_id, std::string user_id);

  // One tutor chat turn. The user's message is stored before the model is
  // asked (it stays when the model fails); the chat is made on its first
  // message. Context type "card" or "deck" (exact) with a context id adds a
  // study context from the user's own card or deck. Returns the reply as
  // stored. Another user's chat is not found.
  AiCall<FfiChatMessage> send_chat_message(std::string chat_id, std::string user_id, std::string message,
                                           std::string context_type, std::string context_id, FfiAiProviderConfig config,
                                           FfiAiEffort effort);
  // The same turn with the reply read as a stream: it fails only after
  // `limits.silence` without a byte from the server (or `limits.total` in
  // all), so a slow model that keeps writing is waited for. It runs under
  // `token` until it ends: cancel_chat_reply(token) stops it (also when the
  // cancel comes first), and then nothing is stored as the reply.
  AiCall<FfiChatMessage> send_chat_message_streamed(std::string chat_id, std::string user_id, std::string message,
                                                    std::string context_type, std::string context_id,
                                                    FfiAiProviderConfig config, FfiAiEffort effort, std::string token,
                                                    ChatReplyLimits limits = {});
  // Stops the streamed turn under `token`; an unknown token is remembered
  // for a turn that has not started yet.
  AiCall<void> cancel_chat_reply(std::string token);
  // The chat's newest 20 messages, oldest first.
  AiCall<std::vector<FfiChatMessage>> get_chat_messages(std::string chat_id, std::string user_id);

  // Whether the conversation still fits 70% of the model's context window;
  // if not, windows of 500000 tokens and more compact, smaller ones warn.
  // Takes no lock.
  FfiContextAction check_chat_context_policy(const std::string& model,
                                             const std::vector<FfiChatMessage>& messages) const;
  // Replaces all but the newest 8 messages (a leading "system" message
  // stays first) by one "system" message holding the model's summary after
  // "[Earlier conversation summary]\n". A list that would not get shorter
  // comes back unchanged without a request. Touches no stored message.
  AiCall<std::vector<FfiChatMessage>> compact_chat_messages(std::vector<FfiChatMessage> messages,
                                                            FfiAiProviderConfig config);

  // Tutor profiles (synchronous). Another user's card is not found (entity
  // "card"); another user's or an unknown deck gives zeros and no cards.
  FfiResult<FfiTutorProfile> get_tutor_profile(const std::string& card_id, const std::string& user_id,
                                               int64_t now_unix);
  FfiResult<FfiDeckStruggleProfile> get_deck_struggle_profile(const std::string& deck_id, const std::string& user_id,
                                                              int64_t now_unix);

  // The knowledge index (a topic and question type per card, given by a
  // model through the gateway only). Scope: a deck and its sub-decks of the
  // user, or all the user's decks. A step synchronises the index with the
  // cards, labels one batch of up to 40 unlabelled cards and reports what
  // remains; passing gateway failures are retried after 250 and 500 ms and
  // then halt the step ("transient") rather than fail it; an unreadable
  // answer applies nothing. A run repeats steps (at most 25) until one
  // halts or applies nothing.
  FfiResult<FfiKbIndexStatus> kb_index_status(const std::string& user_id);
  AiCall<FfiKbIndexStepResult> kb_index_run_step(std::string user_id, std::optional<std::string> scope,
                                                 FfiAiProviderConfig config);
  AiCall<void> kb_index_run(std::string user_id, std::optional<std::string> scope, FfiAiProviderConfig config);
  // Reads of the index (synchronous), at the current time.
  FfiResult<std::vector<FfiTopicInsight>> get_topic_insights(const std::string& user_id,
                                                             const std::optional<std::string>& scope);
  FfiResult<std::vector<FfiQuestionTypeInsight>> get_question_type_insights(const std::string& user_id,
                                                                            const std::optional<std::string>& scope);
  // The two reads above, the `formula_limit` hardest formula cards and the
  // scope's index status, in one walk over the scope's cards.
  FfiResult<FfiTileInsights> get_tile_insights(const std::string& user_id, const std::optional<std::string>& scope,
                                               std::int32_t formula_limit);
  // Indexed cards of the scope meeting every filter given, in no order.
  FfiResult<std::vector<std::string>> search_card_ids_by_index(const std::string& user_id,
                                                               const std::optional<std::string>& scope,
                                                               const std::optional<std::string>& topic,
                                                               const std::optional<std::string>& question_type,
                                                               std::optional<bool> has_formula, bool untagged_only);
  // Formula cards, hardest first; a limit below 1 gives none.
  FfiResult<std::vector<FfiFormulaCard>> get_hard_formula_cards(const std::string& user_id,
                                                                const std::optional<std::string>& scope,
                                                                std::int32_t limit);

  // Remediation of the user's failing cards. A candidate has more than 3
  // lapses, or at least 3 reviews and a predicted recall now below the
  // desired retention. A proposal is asked of the review-loop model through
  // the gateway for a candidate only (another card is InvalidInput, before
  // any request) and stored pending; nothing is stored and none returned
  // when the answer is unusable. Applying writes the cards (cleaned as
  // drafts are; new ones due today) and resolves the proposal once; a
  // second decision fails ("Proposal {id} already resolved") or, for a
  // reject, changes nothing. Pending lists are newest first. The outcome
  // counts cover one user, or every user without an id.
  AiCall<bool> is_card_remediation_candidate(std::string card_id, std::string user_id);
  AiCall<std::optional<FfiRemediationProposal>> generate_remediation_proposal(std::string card_id, std::string user_id,
                                                                              FfiAiProviderConfig config);
  AiCall<int32_t> apply_remediation(std::string proposal_id, std::string user_id,
                                    std::optional<std::vector<FfiProposedCard>> edited_cards);
  AiCall<void> reject_remediation(std::string proposal_id, std::string user_id);
  AiCall<std::vector<FfiRemediationProposal>> fetch_pending_remediations(std::string card_id, std::string user_id);
  AiCall<std::vector<FfiRemediationProposal>> fetch_pending_remediations_for_user(std::string user_id);
  AiCall<std::vector<FfiRemediationOutcomeStat>> remediation_outcome_stats(std::optional<std::string> user_id);

  // Boxes to hide on a diagram, proposed by a vision-capable model from the
  // image (base64, passed on as it is) and its size in pixels: a compact
  // JSON array of {"x","y","width","height","label"} ("label" null when
  // absent), "[]" when the answer holds none. No lock is taken.
  AiCall<std::string> propose_occlusion_regions(std::string image_base64, double image_width, double image_height,
                                                std::optional<std::string> deck_context, FfiAiProviderConfig config);

  // Weak cards found without a model: 4 or more lapses, or (with at least
  // 3 reviews) predicted recall below the desired retention. A deck that is
  // not the user's is not found; the library report keeps the 20 weakest
  // cards and the 8 decks with the highest share of weak cards.
  AiCall<FfiDeckAuditReport> audit_deck(std::string deck_id, std::string user_id);
  AiCall<FfiWeakSpotsReport> get_weak_spots(std::string user_id);

  // Ends every model call of this object, for the end of the application:
  // each one under way stops, its connection closed within a few tens of
  // milliseconds, and fails as cancelled without storing its answer (a
  // generation stores no drafts, a chat no reply, an explanation nothing in
  // the cache; no stream callback follows); every later one fails so at
  // once. Database writes already under way finish. Takes only the stream
  // map's lock; callable from any thread, also more than once.
  void stop_ai_calls();
  // The transfer options every model call of this object starts from: the
  // defaults, ended by stop_ai_calls().
  ai::HttpClientOptions ai_http_options() const;
  bool ai_calls_stopped() const { return ai_stop_->stopped(); }
  // (end of AI operations)

  // Runs body(store::Connection) under the database mutex.
  template <class Body>
  auto with_store(Body&& body) {
    return database_->with([&](store::Database& db) { return body(db.connection()); });
  }
  // One attempt that never blocks (for code on the AI runtime's loop
  // thread): false when the mutex is busy or poisoned, and nothing ran.
  template <class Body>
  bool try_with_store(Body&& body) {
    return database_->try_with([&](store::Database& db) { body(db.connection()); });
  }
  template <class Body>
  auto read_registry(Body&& body) {
    return registry_->read(std::forward<Body>(body));
  }
  template <class Body>
  auto write_registry(Body&& body) {
    return registry_->write(std::forward<Body>(body));
  }
  template <class Body>
  auto with_streams(Body&& body) {
    return streams_->with(std::forward<Body>(body));
  }

 private:
  // Only open() makes the object (the key keeps the constructor private
  // while letting make_shared call it).
  class OpenKey {
    friend class TravikDatabase;
    OpenKey() = default;
  };

 public:
  TravikDatabase(OpenKey, std::string media_dir, std::shared_ptr<const Clock> clock, store::Database database);

 private:
  std::string media_dir_;
  std::shared_ptr<const Clock> clock_;
  std::shared_ptr<Guarded<store::Database>> database_;
  std::shared_ptr<Guarded<ActiveStreams>> streams_;
  const std::shared_ptr<ai::StopSignal> ai_stop_ = std::make_shared<ai::StopSignal>();
  std::shared_ptr<GuardedShared<plugins::HookRegistry>> registry_;
  // What answers and previews schedule with, read again when the stored
  // preferences change.
  std::shared_ptr<SchedulerSettingsCache> scheduler_settings_ = std::make_shared<SchedulerSettingsCache>();
};

}  // namespace travik::facade
