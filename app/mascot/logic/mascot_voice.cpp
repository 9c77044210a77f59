/*
 * Picks a short line for the mascot from banks of texts chosen by context and mood. mood() derives
 * a mood name from the last review day, the streak and the clock; line() takes a mood name,
 * selects a bank, computes a start index from the date and the mood, and steps past lines found in
 * the stored history. Since line() also writes that history, equal arguments can give different
 * lines on the same day. The banks are function-local statics, so references to them stay valid
 * after the call.
 */
#include "app/mascot/logic/mascot_voice.h"

#include <algorithm>

namespace travik::mascot {
namespace {

using Bank = std::vector<std::string_view>;

const Bank& refresh_bank(std::string_view mood) {
  static const Bank celebrating{"Look at us go.", "On a tear. Don't stop now.", "This is our era.",
                                "Streak's looking sharp."};
  static const Bank happy{"Your cards are waiting.", "Quiet morning. Good for thinking.", "Let's get a few in.",
                          "Steady as we go."};
  static const Bank watching{"It's not too late for today.", "Even five cards counts.",
                             "I've been guarding your cards. Easy shift.", "Today's still wide open."};
  static const Bank worried{"It's getting late, friend.", "One quick session?",
                            "I did warmup stretches. For both of us.", "I taught the cards a dance. Come see."};
  static const Bank hopeful{
      "Your cards are right where you left them.", "An elephant never forgets. I saved everything.",
      "I kept your seat warm. It's trunk-shaped now.", "Fresh start any time. No questions asked."};
  // For a mood outside the five names. With a single line, line() returns it without touching the
  // history.
  static const Bank other{"Your cards are waiting."};
  if (mood == "celebrating") return celebrating;
  if (mood == "happy") return happy;
  if (mood == "watching") return watching;
  if (mood == "worried") return worried;
  if (mood == "hopeful") return hopeful;
  return other;
}

const Bank& reminder_bank(std::string_view mood) {
  static const Bank upbeat{"Time for today's cards.", "Quick session before the day gets away.",
                           "Daily reminder — let's keep the streak.", "Cards are ready when you are."};
  static const Bank anxious{"Still time today. Come review.", "I stacked your cards into a tower. Knock it down.",
                            "I shuffled the deck. Twice. I'm bored.", "Even five would be a party."};
  static const Bank hopeful{"The cards remember you. Fondly.", "Deck reunion tonight. You're the guest of honor.",
                            "No catch-up lecture. Just cards."};
  static const Bank other{"Time for today's review."};
  // The five moods share three banks here, so a change from "happy" to "celebrating" changes the
  // seed but not the choice of lines.
  if (mood == "celebrating" || mood == "happy") return upbeat;
  if (mood == "watching" || mood == "worried") return anxious;
  if (mood == "hopeful") return hopeful;
  return other;
}

const Bank& at_risk_bank(std::string_view mood) {
  static const Bank worried{"Your streak's flame is fine. I'm the one sweating.",
                            "I'm fanning the streak flame with my ears. Help.",
                            "Streak's at risk. A few cards saves it."};
  static const Bank watching{"A few cards tonight keeps the streak cozy.",
                             "I'm holding the streak with my trunk. It tickles.",
                             "Quick review and we're safe for today."};
  // Also serves "happy", "celebrating" and "hopeful". It has three lines, enough for line() to
  // steer by the history.
  static const Bank other{"Streak's at risk. A few cards saves it.", "Late notice — a quick review keeps the streak.",
                          "Quick review and we're safe for today."};
  if (mood == "worried") return worried;
  if (mood == "watching") return watching;
  return other;
}

const Bank& pile_up_bank(std::string_view mood) {
  static const Bank watching{"You have more cards than I have teeth.", "I tried reviewing them myself. No thumbs.",
                             "Sixty-plus cards. Let's chip away."};
  static const Bank uneasy{"The pile is getting tall. Let's start small.", "Even ten cards would help.",
                           "Quick wins today, big picture tomorrow."};
  static const Bank other{"Cards are piling up. Want to knock some out?", "Quite the queue today. A few at a time.",
                          "Let's chip away at the stack."};
  if (mood == "watching") return watching;
  if (mood == "worried" || mood == "hopeful") return uneasy;
  return other;
}

const Bank& milestone_bank(int64_t days) {
  static const Bank week{"One week. Look at us go.", "Seven days. The habit is forming.", "First milestone. Onward."};
  static const Bank month{"Thirty days. This is who you are now.", "A month. Pinch yourself.",
                          "Thirty in a row. Not bad, kid."};
  static const Bank hundred{"One hundred days. I'm misty-eyed.", "Triple digits. Take a bow.",
                            "A century of cards. Remarkable."};
  static const Bank year{"A full year. We did it.", "365. An elephant never forgets — and now neither do you.",
                         "One year. Properly impressive."};
  static const Bank other{"Streak milestone. Onward.", "Quietly impressive."};
  // Exact lengths only: 200, 500 and 1000 days, though milestones in the celebration table, get
  // the general bank. That one has two lines, so its picks are not recorded.
  switch (days) {
    case 7: return week;
    case 30: return month;
    case 100: return hundred;
    case 365: return year;
    default: return other;
  }
}

const Bank& bank_for(const VoiceContext& context, std::string_view mood) {
  switch (context.kind) {
    case VoiceContextKind::refresh: return refresh_bank(mood);
    case VoiceContextKind::reminder: return reminder_bank(mood);
    case VoiceContextKind::at_risk: return at_risk_bank(mood);
    case VoiceContextKind::pile_up: return pile_up_bank(mood);
    case VoiceContextKind::milestone: return milestone_bank(context.milestone_days);
  }
  // Reached only by a value that is no enumerator, since each enumerator returns above.
  return refresh_bank(mood);
}

// Adding 1 makes 1 January day 1, so 1 February is day 32.
int64_t day_of_year(const CivilDate& date) { return days_from_civil(date) - days_from_civil({date.year, 1, 1}) + 1; }

// Decodes one UTF-8 sequence from the front of `text`; a malformed byte is
// taken as its own value.
uint32_t next_scalar(std::string_view& text) {
  // The text must not be empty. Each path below removes at least one byte, which is what ends the
  // loop in scalar_sum().
  const auto lead = static_cast<unsigned char>(text[0]);
  // The lead byte's high bits give the length: 0xC3 shifted right by five is 6, so two bytes. A
  // stray continuation byte such as 0x80 matches no pattern and gives 0.
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
  if (length == 0 || static_cast<size_t>(length) > text.size()) {
    text.remove_prefix(1);
    return lead;
  }
  // The shifted mask keeps the lead's payload bits, 0x1f for two bytes. For 0xC3 0xA9 the value
  // starts at 3 and becomes 3 * 64 + 41 = 233.
  uint32_t value = length == 1 ? lead : lead & (0x7f >> length);
  for (int i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
    if ((byte & 0xc0) != 0x80) {
      // Drops only the lead byte, so decoding resumes at the byte right after it and a valid
      // character there is still read whole.
      text.remove_prefix(1);
      return lead;
    }
    value = (value << 6) | (byte & 0x3f);
  }
  text.remove_prefix(static_cast<size_t>(length));
  return value;
}

}  // namespace

std::string_view history_name(VoiceContextKind kind) {
  switch (kind) {
    case VoiceContextKind::refresh: return "refresh";
    case VoiceContextKind::reminder: return "reminder";
    case VoiceContextKind::at_risk: return "atRisk";
    case VoiceContextKind::pile_up: return "pileUp";
    case VoiceContextKind::milestone: return "milestone";
  }
  return "refresh";
}

// line() reads and writes under this key, so renaming a kind in history_name() would make it lose
// sight of earlier picks.
std::string history_key(VoiceContextKind kind) { return "mascotVoiceHistory." + std::string(history_name(kind)); }

int64_t scalar_sum(std::string_view text) {
  int64_t sum = 0;
  while (!text.empty()) sum += next_scalar(text);
  return sum;
}

std::string MascotVoice::mood(const std::optional<std::string>& last_review_day, int64_t streak) const {
  // One reading serves both the date and the hour, so they cannot disagree around midnight.
  const CivilDateTime now = clock_();
  if (!last_review_day) return "hopeful";
  // Compared as text, so the stored day has to be in the form format_date() writes. A review today
  // outranks the hour.
  if (*last_review_day == format_date(now.date)) return streak >= 7 ? "celebrating" : "happy";
  if (auto last = parse_date(*last_review_day)) {
    const int64_t days = days_from_civil(now.date) - days_from_civil(*last);
    // Three days or more are "hopeful", one or two "worried". A day in the future gives a negative
    // count and, like a text that does not parse, falls through to the hour.
    if (days > 2) return "hopeful";
    if (days >= 1) return "worried";
  }
  // The limits include the whole hour: 12:59 is still "happy" and 16:59 still "watching".
  if (now.hour <= 12) return "happy";
  if (now.hour <= 16) return "watching";
  return "worried";
}

std::string MascotVoice::line(const VoiceContext& context, std::string_view mood) {
  const Bank& bank = bank_for(context, mood);
  const CivilDateTime now = clock_();
  // The date part grows by one a day within a year, and 366 per year keeps the dates of different
  // years apart. On 3 February 2025 "happy" gives 34 + 741150 + 546 = 741730, which is index 2 in
  // a bank of four.
  const int64_t seed = day_of_year(now.date) + 366 * int64_t{now.date.year} + scalar_sum(mood);
  // The magnitude as unsigned: no overflow for the most negative value.
  const uint64_t magnitude = seed < 0 ? 0 - static_cast<uint64_t>(seed) : static_cast<uint64_t>(seed);
  const size_t index = static_cast<size_t>(magnitude % bank.size());
  // The two remembered lines could cover a bank this small completely, so the seed alone decides
  // and the history is neither read nor written.
  if (bank.size() < 3) return std::string(bank[index]);

  // The key holds the context but not the mood, so a line picked under another mood also takes one
  // of the remembered places.
  const std::string key = history_key(context.kind);
  std::vector<std::string> history = history_.read(key);
  // Stays the pick if the history covers the whole bank.
  std::string picked(bank[index]);
  for (size_t step = 0; step < bank.size(); ++step) {
    const std::string_view candidate = bank[(index + step) % bank.size()];
    if (std::find(history.begin(), history.end(), candidate) == history.end()) {
      picked = std::string(candidate);
      break;
    }
  }
  history.insert(history.begin(), picked);
  // The newest pick is in front, so cutting the end drops the oldest. The minimum keeps a first
  // history at one entry instead of padding it with an empty text.
  history.resize(std::min(history.size(), kVoiceHistoryLength));
  history_.write(key, history);
  return picked;
}

}  // namespace travik::mascot
