/*
 * Asks the hosted gateway for one picture and returns its decoded bytes, media type and estimated
 * cost. The URL and token are checked first, then one serialized body is posted, and posted again
 * only when a 401 was followed by a successful token renewal. The answer then passes the
 * transport, status, body, field and base64 checks in that order, and the first failure ends the
 * call with an error.
 */
#include "core/ai/gateway_image.h"

#include <limits>

#include "core/ai/gateway_client.h"
#include "core/ai/http_status.h"
#include "core/ai/json_record.h"
#include "core/ai/provider_support.h"
#include "core/store/types/base64.h"

namespace travik::ai {
namespace {

struct ImageAnswer {
  std::string image_base64;
  std::string mime;
  std::int64_t est_usd_cents = 0;
};

Read<ImageAnswer> parse_image_answer(std::string_view body) {
  auto document = parse_strict_json(body);
  if (!document) return std::unexpected(document.error());
  // The numbers passed to the record's reads below are positions in this name list, so the two
  // must change together: 2 is `est_usd_cents`.
  auto record = Record::open(*document, {"image_base64", "mime", "est_usd_cents", "provider", "model"});
  if (!record) return std::unexpected(record.error());
  auto image = record->required_text(0);
  if (!image) return std::unexpected(image.error());
  auto mime = record->required_text(1);
  if (!mime) return std::unexpected(mime.error());
  const nlohmann::json* cost = record->field(2);
  if (cost == nullptr) return std::unexpected(std::string("missing field `est_usd_cents`"));
  std::int64_t cents = 0;
  // nlohmann's is_number_integer() is also true for unsigned values, so those are range-checked
  // here and excluded from the next branch. 12 and -3 are accepted; 1.5 and 9223372036854775808,
  // one past the int64 maximum, are refused.
  if (cost->is_number_unsigned() &&
      cost->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    cents = static_cast<std::int64_t>(cost->get<std::uint64_t>());
  } else if (cost->is_number_integer() && !cost->is_number_unsigned()) {
    cents = cost->get<std::int64_t>();
  } else {
    return std::unexpected(std::string("invalid value for `est_usd_cents`: expected i64"));
  }
  // Provider and model must be present as text, but their values are not kept.
  if (auto provider = record->required_text(3); !provider) return std::unexpected(provider.error());
  if (auto model = record->required_text(4); !model) return std::unexpected(model.error());
  return ImageAnswer{std::move(*image), std::move(*mime), cents};
}

}  // namespace

GatewayImageProvider::GatewayImageProvider(std::string endpoint_url, std::string token, std::string model,
                                           HttpClient client, TokenRenewal renew)
    : model_(std::move(model)),
      endpoint_url_(std::move(endpoint_url)),
      token_(std::move(token)),
      client_(gateway_options(client.options())),
      renew_(std::move(renew)) {}

Result<GeneratedImage> GatewayImageProvider::generate_image(const std::string& prompt) const {
  if (auto problem = gateway_auth_problem(endpoint_url_, token_)) return fail(*problem);
  nlohmann::ordered_json body;
  body["kind"] = "image";
  body["provider"] = "deepinfra";
  body["model"] = model_;
  body["prompt"] = prompt;
  // Serialized once, outside the lambda, so a repeat after a 401 sends the same bytes.
  const std::string text = dump_json(body);
  auto response = exchange_renewing(token_, renew_, [&](const std::string& token) {
    return client_.send(gateway_request(endpoint_url_, token, text));
  });
  if (!response) return fail(TravikError::ai_provider("Gateway network error: " + response.error().text));
  // The status is judged before the body's read error, so a refusal whose body broke off is still
  // reported by its status, with an empty text.
  if (!is_success(response->status)) {
    return fail(gateway_status_error(response->status, response->body_error ? std::string() : response->body));
  }
  if (response->body_error) {
    return fail(TravikError::ai_provider("Gateway response parse error: " + response->body_error->text));
  }
  auto answer = parse_image_answer(response->body);
  if (!answer) return fail(TravikError::ai_provider("Gateway response parse error: " + answer.error()));
  auto bytes = base64_decode_strict(answer->image_base64);
  if (!bytes) return fail(TravikError::ai_provider("Gateway image response was not valid base64: " + bytes.error()));
  return GeneratedImage{std::move(*bytes), std::move(answer->mime), answer->est_usd_cents};
}

}  // namespace travik::ai
