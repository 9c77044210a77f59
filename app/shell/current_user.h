// The id of the user whose data the application shows: "local" while
// nobody is signed in (the only case until accounts arrive). Every new
// caller reads it here, so sign-in changes one place.
#pragma once

#include <string>

namespace travik::app {

inline std::string current_user_id() { return "local"; }

}  // namespace travik::app
