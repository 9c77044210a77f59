/*
 * Turns command-line arguments into absolute URLs, as objects for this process or as text for
 * another one.
 */
#include "app/shell/links/opened_items.h"

#include <QFileInfo>

namespace travik::app {
namespace {

QUrl url_of(const QString& item, const QDir& working_dir) {
  const QString path = working_dir.absoluteFilePath(item);
  if (QFileInfo::exists(path)) return QUrl::fromLocalFile(QDir::cleanPath(path));
  const QUrl url(item);
  // A one-letter scheme is taken for a drive letter or a file name: "c:deck" becomes a path.
  if (url.isValid() && url.scheme().size() > 1) return url;
  return QUrl::fromLocalFile(QDir::cleanPath(path));
}

}  // namespace

QList<QUrl> opened_item_urls(const QStringList& arguments, const QDir& working_dir) {
  QList<QUrl> urls;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i].isEmpty() || arguments[i].startsWith('-')) continue;
    urls << url_of(arguments[i], working_dir);
  }
  return urls;
}

QStringList opened_item_texts(const QStringList& arguments, const QDir& working_dir) {
  QStringList texts;
  // Full encoding turns a line break in a file name into "%0A", which matters because the handover
  // joins the items with line breaks.
  for (const QUrl& url : opened_item_urls(arguments, working_dir)) texts << url.toString(QUrl::FullyEncoded);
  return texts;
}

}  // namespace travik::app
