// What an operation says when the door to the core (AppServices) gives no
// database: a screen's loaders say it is not initialized, the operations on
// what it shows that it is not available. One text each, so a test or a
// screen compares against the same bytes the user reads.
#pragma once

namespace travik::app {

inline constexpr char kDatabaseNotAvailable[] = "Database not available";
inline constexpr char kDatabaseNotInitialized[] = "Database not initialized";

}  // namespace travik::app
