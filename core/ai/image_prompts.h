// Prompts about pictures: the text for an image model, and the system
// prompt of the vision call that proposes image-occlusion boxes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace travik::ai {

// White-space runs become single blanks; at most 200 code points are kept.
std::string clean_prompt_field(std::string_view text);

std::string image_generation_prompt(std::string_view subject, bool labeled, std::optional<std::string_view> theme,
                                    std::optional<std::string_view> study_subject);

std::string occlusion_detect_prompt(std::optional<std::string_view> study_context, double width, double height);

// Nearest integer, halves away from zero, saturated; NaN gives 0.
long long round_pixel_size(double value);

}  // namespace travik::ai
