// The local calendar day of a stored review stamp, read the way SQLite's
// date(stamp, 'localtime') reads it, without its per-row cost. The review
// log's day figures walk hundreds of thousands of stamps in time order; the
// reader keeps the zone offset of the last UTC hour, so a walk asks the C
// library about each hour once instead of each stamp.
//
// Only the store's own layouts are read here ("YYYY-MM-DDTHH:MM:SSZ" and
// "YYYY-MM-DDTHH:MM:SS.mmmZ", years 1000 to 8999); a caller asks SQLite
// about every other stamp, so the two agree on every row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace travik::store {

// Fields of a stamp in the store's layout, as SQLite reads them: a month or
// day out of range makes the stamp unreadable; a day past the month's end
// runs on into the next month; hour 24 is the next day's midnight.
struct StampFields {
  int64_t utc_ms;  // milliseconds since 1970-01-01T00:00:00Z
  int32_t hour;    // as written, 0..24: strftime('%H') gives 24 back
};
std::optional<StampFields> read_store_stamp(std::string_view stamp);

class StampDayReader {
 public:
  // Days since 1970-01-01 of the stamp's local day; none when SQLite would
  // not read the stamp as a time (a month 13, a day 0).
  std::optional<int64_t> local_day(std::string_view stamp);
  // The same for a stamp read already.
  int64_t local_day(const StampFields& fields);

 private:
  // The zone offset in seconds that SQLite applies to the instant.
  int64_t offset_at(int64_t utc_seconds);
  static int64_t offset_of(int64_t utc_seconds);

  // The offset of the last UTC hour asked about, when it holds for the whole
  // hour.
  int64_t cached_hour_ = INT64_MIN;
  std::optional<int64_t> cached_offset_;
};

}  // namespace travik::store
