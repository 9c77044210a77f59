// What the side-by-side benchmarks share: the calling thread's CPU time and
// the median of the rounds each side ran, alternating with the other.
#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

namespace travik::bench {

// This thread's CPU time: a busy machine's preemption is not the work's.
inline double thread_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The median of one side's rounds (the upper one of an even count).
inline double median_of(std::vector<double> rounds) {
  std::sort(rounds.begin(), rounds.end());
  return rounds[rounds.size() / 2];
}

}  // namespace travik::bench
