/*
 * Turns reported AI usage into cost events and writes them to the database. The sink from
 * usage_recorder builds the event at once on the calling thread, then writes it there or on a
 * blocking worker, depending on the thread it was called on. record_cache_hit feeds the same kind
 * of sink with a usage it assembles itself.
 */
#include "core/facade/ai_usage_recording.h"

#include <cstdio>

#include "core/ai/runtime/ai_runtime.h"
#include "core/store/types/calendar.h"
#include "core/facade/travik_database.h"
#include "core/store/types/uuid.h"

namespace travik::facade {
namespace {

FfiCostEvent event_of(const ai::CallUsage& usage, const std::string& install_id, const CivilDateTime& now) {
  FfiCostEvent event;
  event.id = new_uuid_v4();
  event.install_id = install_id;
  // UTC, "YYYY-MM-DDTHH:MM:SSZ", as the application wrote its events.
  event.occurred_at = format_datetime(now) + "Z";
  event.provider = usage.provider;
  event.model = usage.model;
  event.route = usage.route;
  // Clamped before the cast, which would wrap: -5 becomes 0 and 5000000000 becomes 4294967295.
  event.input_tokens = static_cast<std::uint32_t>(std::clamp<std::int64_t>(usage.input_tokens, 0, UINT32_MAX));
  event.output_tokens = static_cast<std::uint32_t>(std::clamp<std::int64_t>(usage.output_tokens, 0, UINT32_MAX));
  event.est_usd_cents = std::max<std::int64_t>(usage.est_usd_cents, 0);
  event.cache_hit = usage.cache_hit;
  return event;
}

}  // namespace

ai::UsageSink usage_recorder(const std::shared_ptr<TravikDatabase>& db, const FfiAiProviderConfig& config) {
  // The field already defaults to "unknown"; this covers a configuration that sets it to an empty
  // string.
  const std::string install_id = config.install_id.empty() ? std::string("unknown") : config.install_id;
  return [weak = std::weak_ptr<TravikDatabase>(db), install_id](const ai::CallUsage& usage) {
    const auto opened = weak.lock();
    if (!opened) return;
    // The event takes its time here, so waiting for a worker does not shift `occurred_at`. The
    // write holds only a weak reference and locks it again, so a queued write does not keep the
    // database alive.
    auto write = [weak, event = event_of(usage, install_id, opened->clock().utc_now())] {
      auto db = weak.lock();
      if (!db) return;
      if (auto recorded = db->record_cost_event(event).await(); !recorded) {
        std::fprintf(stderr, "AI usage of %s not recorded: %s\n", event.model.c_str(),
                     recorded.error().display().c_str());
      }
    };
    auto& runtime = ai::AiRuntime::process();
    if (runtime.on_loop_thread()) {
      runtime.run_blocking(std::move(write));
    } else {
      write();
    }
  };
}

void record_cache_hit(const ai::UsageSink& sink, const std::string& provider, const std::string& model,
                      const std::string& route, std::int64_t input_tokens, std::int64_t output_tokens) {
  // An empty sink is accepted and records nothing.
  if (!sink) return;
  ai::CallUsage usage;
  usage.provider = provider;
  usage.model = model;
  usage.route = route;
  usage.input_tokens = input_tokens;
  usage.output_tokens = output_tokens;
  usage.cache_hit = true;
  sink(usage);
}

}  // namespace travik::facade
