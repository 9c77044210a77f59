// What one read of the desktop's keychain found. A keychain that could not
// be asked (no service, locked, access denied) is not an empty one: callers
// that guard something keep it guarded, and say why.
#pragma once

#include <QByteArray>
#include <QString>

namespace travik::app {

struct KeychainRead {
  enum class Status {
    found,    // `data` holds the item
    missing,  // the keychain answered: no such item
    failed,   // the keychain could not be asked or refused (no service, locked, denied)
  };
  Status status = Status::failed;
  QByteArray data;
  QString problem;  // for the log when failed
};

}  // namespace travik::app
