#include "dashboard_records.h"

namespace travik::features::dashboard {

std::string display_name(const DashboardDeck& deck) {
  const auto separator = deck.name.rfind("::");
  if (separator == std::string::npos) return deck.name;
  return deck.name.substr(separator + 2);
}

}  // namespace travik::features::dashboard
