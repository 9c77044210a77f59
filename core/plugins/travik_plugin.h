// The interface of a loaded plugin. The registry owns each one; the
// WebAssembly host is the implementation used in the product, tests provide
// in-process ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/plugins/manifest.h"
#include "core/store/types/error.h"

namespace travik::plugins {

class TravikPlugin {
 public:
  virtual ~TravikPlugin() = default;

  virtual const PluginManifest& manifest() const = 0;
  virtual Result<std::string> on_before_review(const std::string& payload) = 0;
  virtual Status on_after_review(const std::string& payload) = 0;
  virtual Result<std::optional<std::string>> on_review_override(const std::string& payload,
                                                                const std::string& second) = 0;
  virtual Result<std::optional<std::string>> on_import_format(const std::string& format,
                                                              const std::vector<uint8_t>& bytes) = 0;
  virtual Status on_cards_imported(const std::string& payload) = 0;
  // When a hook's failure means the plugin ran into one of the limits every
  // call runs under (its work, its call depth, its memory), the learner's
  // words for it; such a plugin would fail the same way on every call.
  virtual std::optional<std::string> limit_reached(const TravikError&) const { return std::nullopt; }
};

}  // namespace travik::plugins
