// The facade record of an uploaded source document.
#pragma once

#include <cstdint>
#include <string>

#include "core/ai/store/ai_records.h"

namespace travik::facade {

struct FfiDocument {
  std::string id;
  std::string filename;
  std::string file_type;  // as given at upload
  std::int64_t file_size = 0;
  std::int32_t chunk_count = 0;
  std::string created_at;               // as stored, UTC "YYYY-MM-DD HH:MM:SS"
  std::int32_t pending_card_count = 0;  // drafted cards (of any deck) naming it

  bool operator==(const FfiDocument&) const = default;
};

inline FfiDocument to_ffi(const ai::AiDocument& d) {
  return {d.id, d.filename, d.file_type, d.file_size, d.chunk_count, d.created_at, d.pending_card_count};
}

}  // namespace travik::facade
