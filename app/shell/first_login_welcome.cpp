/*
 * Lets the welcome fire once by storing a flag in the settings before answering true.
 */
#include "app/shell/first_login_welcome.h"

#include <QSettings>

namespace travik::app {

bool fire_first_login_welcome_if_needed(QSettings& settings) {
  if (settings.value(kFirstLoginWelcomeFiredKey, false).toBool()) return false;
  settings.setValue(kFirstLoginWelcomeFiredKey, true);
  return true;
}

}  // namespace travik::app
