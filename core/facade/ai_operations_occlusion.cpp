// Occlusion boxes for a diagram proposed by a vision-capable model. Touches
// no stored data and takes no lock.
#include <nlohmann/json.hpp>

#include "core/ai/image_prompts.h"
#include "core/ai/provider_support.h"
#include "core/ai/runtime/ai_runtime.h"
#include "core/facade/ai_provider_preparation.h"
#include "core/facade/ai_usage_recording.h"
#include "core/facade/travik_database.h"
#include "core/packages/occlusion_regions.h"

namespace travik::facade {
namespace {

// A compact array of {"x","y","width","height","label"}; numbers in their
// shortest exact form, a missing label as null.
std::string regions_json(const std::vector<packages::OcclusionRegion>& regions) {
  // Starts as an explicit array because a default JSON value is null, which is what an empty
  // region list would otherwise become. The ordered type keeps the keys as inserted; the plain one
  // would sort them by name.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& region : regions) {
    nlohmann::ordered_json item;
    item["x"] = region.x;
    item["y"] = region.y;
    item["width"] = region.width;
    item["height"] = region.height;
    // Both branches are wrapped so that the conditional has a single type.
    item["label"] = region.label ? nlohmann::ordered_json(*region.label) : nlohmann::ordered_json(nullptr);
    list.push_back(std::move(item));
  }
  return ai::dump_json(list);
}

}  // namespace

AiCall<std::string> TravikDatabase::propose_occlusion_regions(std::string image_base64, double image_width,
                                                              double image_height,
                                                              std::optional<std::string> deck_context,
                                                              FfiAiProviderConfig config) {
  return AiCall<std::string>([self = shared_from_this(), image_base64 = std::move(image_base64), image_width,
                              image_height, deck_context = std::move(deck_context),
                              config = std::move(config)]() -> FfiResult<std::string> {
    auto prepared =
        prepare_ai_provider(config, "cardgen", "balanced", usage_recorder(self, config), self->ai_http_options());
    if (!prepared) return ffi_fail(prepared.error());
    // A view into the captured deck_context, which lives as long as the call; an unset context
    // stays distinct from an empty one.
    const std::optional<std::string_view> context =
        deck_context ? std::optional<std::string_view>(*deck_context) : std::nullopt;
    // The picture travels in the message's third field, next to the prompt text.
    const std::vector<ai::LlmMessage> messages{
        {"user", ai::occlusion_detect_prompt(context, image_width, image_height), {image_base64}}};
    auto reply =
        ai::AiRuntime::process().call_blocking([&] { return prepared->provider->chat(prepared->call, messages); });
    if (!reply) return ffi_fail(FfiError::from(reply.error()));
    // The parser gets the same width and height that the prompt stated, so the reply is read
    // against the dimensions the model was given. No error is returned past this point: whatever
    // regions the parser yields, even none, become the result.
    return regions_json(packages::parse_proposed_regions(reply->content, image_width, image_height));
  });
}

}  // namespace travik::facade
