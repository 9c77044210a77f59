// A card row's summary figures: interval in days, ease with two decimals,
// lapses, with what the store may hold out of range counted as nothing.
#include "app/features/deck_detail/deck_card_row.h"

#include <gtest/gtest.h>

#include <clocale>

namespace travik::features::deck_detail {
namespace {

TEST(DeckCardRowTest, SummaryFiguresAsThePanelShowsThem) {
  struct Case {
    int interval;
    double ease;
    int lapses;
    const char* interval_text;
    const char* ease_figure;
    const char* lapses_text;
  };
  const Case cases[] = {
      {0, 2.5, 0, "0d", "2.50", "0"},
      {12, 2.346, 3, "12d", "2.35", "3"},
      {-4, 1.3, -2, "0d", "1.30", "0"},
  };
  // A comma locale must not change the figures.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const auto& c : cases) {
    DeckCard card;
    card.id = "c1";
    card.interval = c.interval;
    card.ease = c.ease;
    card.lapses = c.lapses;
    card.is_leech = c.lapses > 2;
    const QVariantMap row = deck_card_row(card, std::chrono::year_month_day{});
    EXPECT_EQ(row.value("intervalText").toString(), c.interval_text);
    EXPECT_EQ(row.value("easeFigure").toString(), c.ease_figure);
    EXPECT_EQ(row.value("lapsesText").toString(), c.lapses_text);
    EXPECT_EQ(row.value("isLeech").toBool(), c.lapses > 2);
  }
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace travik::features::deck_detail
