/*
 * Builds the friend invitation and hands it to QML as plain texts. forHandle asks invite_link for
 * the link and words, then invite_mail_url wraps both into a mailto: address. No state is kept
 * between calls, so each call builds the invitation afresh from the handle.
 */
#include "app/features/social/invite_link.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrlQuery>

namespace travik::features::social {
namespace {

// The characters a URL query keeps as they are, beyond letters, digits and
// "-._~" (which percent-encoding always keeps).
const QByteArray kQueryAllowed = "!$&'()*+,/:;=?@";

}  // namespace

std::optional<InviteLink> invite_link(const QString& handle) {
  if (handle.isEmpty()) return std::nullopt;
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(handle, kQueryAllowed));
  QUrl url("travik://add-friend?handle=" + encoded, QUrl::StrictMode);
  // The fallback link opens the friend search without a handle; the message built below still
  // names it, so the receiver can type it in.
  if (!url.isValid()) url = QUrl("travik://add-friend", QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return InviteLink{
      .url = url, .subject = "Study with me on Travik", .message = "Add me as a study buddy! My handle is @" + handle};
}

QUrl invite_mail_url(const InviteLink& link) {
  QUrlQuery query;
  // The values are encoded before they enter the query, so that a "&" or "=" in the text cannot
  // end the item. "Study with me" becomes "Study%20with%20me".
  query.addQueryItem("subject", QString::fromLatin1(QUrl::toPercentEncoding(link.subject)));
  // The link is already encoded and is encoded once more as part of the body: its "%20" becomes
  // "%2520", which the mail program decodes back to "%20". The line break becomes "%0A".
  query.addQueryItem("body", QString::fromLatin1(
                                 QUrl::toPercentEncoding(link.message + "\n" + link.url.toString(QUrl::FullyEncoded))));
  QUrl mail("mailto:");
  mail.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);
  return mail;
}

QVariantMap InviteLinks::forHandle(const QString& handle) const {
  const std::optional<InviteLink> link = invite_link(handle);
  if (!link) return {};
  return {{"url", link->url.toString(QUrl::FullyEncoded)},
          {"subject", link->subject},
          {"message", link->message},
          {"mailUrl", invite_mail_url(*link).toString(QUrl::FullyEncoded)}};
}

void InviteLinks::copyText(const QString& text) const {
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

}  // namespace travik::features::social
