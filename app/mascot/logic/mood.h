// The mascot's 24 moods and what each brings with it: the status line, the
// four tap lines, the body picture and sprite frame names, the colour of the
// burst a change of mood throws, whether the eyelids may blink, the breath
// dip and the halo. One static table; Qt-free.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace travik::mascot {

// In declaration order; the order is part of the contract (lists, tests).
enum class Mood : uint8_t {
  happy,
  encouraging,
  sad,
  desperate,
  angry,
  celebrating,
  sleeping,
  proud,
  thinking,
  pleading,
  dead,
  begging,
  buff,
  countdown,
  crying,
  euphoric,
  facepressed,
  ghost,
  hopeful,
  judging,
  panicking,
  smug,
  watching,
  worried,
};

inline constexpr int kMoodCount = 24;
inline constexpr int kSpriteFrameCount = 30;

enum class Glow : uint8_t { none, gold, blue, red };

struct MoodTraits {
  std::string_view raw;
  std::string_view default_dialogue;
  std::string_view body_image;
  uint32_t burst_color;  // 0xRRGGBB
  bool blinks;
  double breath_dip;  // points added to y while breathing; negative is up
  Glow glow;
};

// All moods in declaration order.
std::span<const Mood> all_moods();

const MoodTraits& traits(Mood mood);
inline std::string_view raw_value(Mood mood) { return traits(mood).raw; }

// Exact, case-sensitive match of a raw value; anything else is no mood.
std::optional<Mood> mood_from_raw(std::string_view raw);

// What a tap says, in turn.
const std::array<std::string_view, 4>& tap_lines(Mood mood);

// "travik-<raw>-anim-01" … "-30".
std::array<std::string, kSpriteFrameCount> sprite_frame_names(Mood mood);

// A one-shot reaction a screen asks the mascot to play.
enum class MascotEvent : uint8_t { wince, smug, bounce };
std::optional<MascotEvent> event_from_name(std::string_view name);

}  // namespace travik::mascot
