// A tag as the application sees it: its id and stored name.
#pragma once

#include <string>

#include "core/store/types/tag.h"

namespace travik::facade {

struct FfiTag {
  std::string id;
  std::string name;

  bool operator==(const FfiTag&) const = default;
};

inline FfiTag to_ffi(const Tag& tag) { return FfiTag{tag.id, tag.name}; }

}  // namespace travik::facade
