// Image generation through the hosted AI gateway.
#pragma once

#include <cstdint>
#include <string>

#include "core/ai/gateway_client.h"
#include "core/ai/http_client.h"
#include "core/store/types/error.h"

namespace travik::ai {

struct GeneratedImage {
  std::string bytes;
  std::string mime;
  std::int64_t est_usd_cents = 0;
};

class ImageProvider {
 public:
  virtual ~ImageProvider() = default;
  virtual Result<GeneratedImage> generate_image(const std::string& prompt) const = 0;
};

class GatewayImageProvider final : public ImageProvider {
 public:
  // The client runs with gateway_options(), as the chat calls do: a picture
  // may take as long as the gateway keeps sending, and ends when it is
  // silent past the limit or on the client's stop signal.
  // A refused token is renewed through `renew` when one is given.
  GatewayImageProvider(std::string endpoint_url, std::string token, std::string model, HttpClient client = HttpClient(),
                       TokenRenewal renew = {});

  Result<GeneratedImage> generate_image(const std::string& prompt) const override;

 private:
  std::string model_;
  std::string endpoint_url_;
  std::string token_;
  HttpClient client_;
  TokenRenewal renew_;
};

}  // namespace travik::ai
