/*
 * Pins the short age text made from a written timestamp and the current time, counted in whole
 * minutes, hours or days and rounded down: 3599 seconds is still 59m, 3600 is 1h. A time in the
 * future reads "Just now".
 */
#include "widgets/provider/updated_text.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace travik::widgets {
namespace {

TEST(UpdatedTextTest, Table) {
  const QString written = "2025-03-04T18:22:10.123Z";
  const QDateTime at = QDateTime::fromString(written, Qt::ISODateWithMs);
  const std::pair<qint64, const char*> cases[] = {
      {30, "Just now"},      {59 * 60 + 59, "59m ago"}, {60 * 60, "1h ago"}, {23 * 3600 + 59 * 60, "23h ago"},
      {24 * 3600, "1d ago"}, {3 * 86400, "3d ago"},     {-600, "Just now"},  {60, "1m ago"}};
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(relative_updated_text(written, at.addSecs(seconds)), text) << seconds;
  }
  // Milliseconds are required: the fourth text is a valid time but lacks them.
  for (const char* unreadable : {"", "yesterday", "2025-03-04", "2025-03-04T18:22:10Z", "2025-13-04T18:22:10.123Z"}) {
    EXPECT_EQ(relative_updated_text(unreadable, at), "") << unreadable;
  }
}

}  // namespace
}  // namespace travik::widgets
