// Keeping learner material apart from instructions: the labelled data
// block every prompt puts such material in, and the fenced-block rescue of
// model replies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace travik::ai {

// The label, a note that the block is study material, and the sanitised
// content between "<<DATA_id>>" and "<</DATA_id>>", where id is derived
// from the content.
std::string wrap_untrusted(std::string_view label, std::string_view content);

// The trimmed inside of the first fenced block (```json, ```JSON, then ```).
std::optional<std::string> extract_fenced_json(std::string_view reply);

}  // namespace travik::ai
