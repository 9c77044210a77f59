// The friend invitation: a link to the user's own handle that opens the
// friend search in another Travik ("travik://add-friend?handle=<handle>"),
// and the words shared with it. The desktop has no share picker, so the
// invitation is copied or handed to the mail program.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace travik::features::social {

struct InviteLink {
  QUrl url;
  QString subject;  // "Study with me on Travik"
  QString message;  // names the handle as typed, not encoded
};

// The invitation for `handle` (an empty handle gives none). The handle is
// percent-encoded as a URL query allows; a URL that does not form falls
// back to "travik://add-friend".
std::optional<InviteLink> invite_link(const QString& handle);

// A mailto: address that opens a new mail with the invitation's subject
// and its message followed by the link.
QUrl invite_mail_url(const InviteLink& link);

// What QML asks of the invitation.
class InviteLinks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // {url, subject, message, mailUrl} as texts, or an empty map without a link.
  Q_INVOKABLE QVariantMap forHandle(const QString& handle) const;
  Q_INVOKABLE void copyText(const QString& text) const;
};

}  // namespace travik::features::social
