/*
 * Collects the media names in card text by running five patterns over it, one after another, into
 * one set, so a name used twice appears once. The src, url() and Markdown forms share insert_all,
 * which percent-decodes; sound and occlusion names have loops of their own because they are
 * treated differently.
 */
#include "media_references.h"

#include <QRegularExpression>
#include <QUrl>

namespace travik::features::sync {
namespace {

// The spellings the card renderer maps to the media folder
// (app/card_view/logic/card_push.cpp); group 1 is the reference.
const QRegularExpression& source_pattern() {
  static const QRegularExpression p(QStringLiteral(R"(src=["']/media/([^"']+)["'])"));
  return p;
}
const QRegularExpression& css_url_pattern() {
  // The capture ends at a quote, a parenthesis or white space, so the closing part need not be
  // matched.
  static const QRegularExpression p(QStringLiteral(R"(url\(["']?/media/([^"')\s]+))"));
  return p;
}
// "![alt](/media/name)" and "![alt](/media/name "title")".
const QRegularExpression& markdown_pattern() {
  static const QRegularExpression p(QStringLiteral(R"(\]\(/media/([^)\s]+))"));
  return p;
}
// "[sound:name]", as a card's text may keep it; the name is written as it is.
const QRegularExpression& sound_pattern() {
  static const QRegularExpression p(QStringLiteral(R"(\[sound:([^\[\]<>]+)\])"));
  return p;
}
const QRegularExpression& occlusion_pattern() {
  // Captures the whole path; the caller cuts off the folders.
  static const QRegularExpression p(QStringLiteral(R"re("imageSrc"\s*:\s*"([^"]+)")re"));
  return p;
}

QString decoded(const QString& reference) { return QUrl::fromPercentEncoding(reference.toUtf8()); }

void insert_all(const QRegularExpression& pattern, const QString& text, std::set<QString>& names) {
  for (auto it = pattern.globalMatch(text); it.hasNext();) {
    // Decoding can bring in characters the pattern kept out: "a%2Fb" becomes "a/b", which
    // is_safe_media_name then refuses.
    const QString name = decoded(it.next().captured(1));
    if (!name.isEmpty()) names.insert(name);
  }
}

}  // namespace

std::set<QString> referenced_media_names(const QString& text) {
  std::set<QString> names;
  insert_all(source_pattern(), text, names);
  insert_all(css_url_pattern(), text, names);
  insert_all(markdown_pattern(), text, names);
  for (auto it = sound_pattern().globalMatch(text); it.hasNext();) {
    const QString name = it.next().captured(1);
    if (!name.isEmpty()) names.insert(name);
  }
  for (auto it = occlusion_pattern().globalMatch(text); it.hasNext();) {
    const QString path = it.next().captured(1);
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path. "/media/a%20b.png"
    // leaves "a%20b.png", and both that and "a b.png" are inserted.
    const QString last = path.mid(path.lastIndexOf('/') + 1);
    if (last.isEmpty()) continue;
    names.insert(last);
    if (const QString plain = decoded(last); !plain.isEmpty()) names.insert(plain);
  }
  return names;
}

bool is_safe_media_name(const QString& name) {
  return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') && !name.contains('\\') &&
         !name.contains(QChar(0)) && name.size() <= 255;
}

}  // namespace travik::features::sync
