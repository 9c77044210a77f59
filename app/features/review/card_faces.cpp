/*
 * Splits a stored card into the HTML, CSS and flags the card view draws. card_faces chooses by
 * type: image occlusion and cloze cards give one face whose content changes when the answer is
 * shown, while other cards give a front and a separate answer. A marked CSS block at the start of
 * a side is lifted out of its body first where the type calls for it, and a cloze back that
 * repeats its front can lose the repeated pictures.
 */
#include "card_faces.h"

#include <QRegularExpression>

namespace travik::features::review {

using travik::card_view::CardContent;

namespace {

const QString kCssStart = QStringLiteral("<!--TRAVIK-CSS-START-->");
const QString kCssEnd = QStringLiteral("<!--TRAVIK-CSS-END-->");

const QRegularExpression& image_pattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(!\[[^\]]*\]\([^)]*\)|<img\b[^>]*>)"));
  return pattern;
}

bool has_image(const QString& html) { return image_pattern().match(html).hasMatch(); }

QString without_images(QString text) { return text.remove(image_pattern()); }

// The front with its pictures removed, except inside {{…}}.
QString without_images_outside_cloze(const QString& f) {
  QString output;
  QString pending;
  // Text outside a cloze gathers in pending and is stripped in one piece, so the pattern sees
  // whole pictures; text inside goes straight to output. With P and Q as pictures, "xP{{c1::Q}}"
  // becomes "x{{c1::Q}}". depth counts nested openings, and a "}}" with none open is plain text.
  int depth = 0;
  for (qsizetype i = 0; i < f.size();) {
    const QStringView two = QStringView(f).mid(i, 2);
    if (two == u"{{") {
      if (depth == 0) {
        output += without_images(pending);
        pending.clear();
      }
      ++depth;
      output += two;
      i += 2;
    } else if (two == u"}}" && depth > 0) {
      --depth;
      output += two;
      i += 2;
    } else {
      (depth > 0 ? output : pending) += f[i];
      ++i;
    }
  }
  return output + without_images(pending);
}

std::optional<QString> present(const QString& css) {
  if (css.isEmpty()) return std::nullopt;
  return css;
}

}  // namespace

CardCss extract_card_css(const QString& html) {
  qsizetype start = 0;
  while (start < html.size() && html[start].isSpace()) ++start;
  if (!QStringView(html).mid(start).startsWith(kCssStart)) return {QString(), html};
  const qsizetype block_start = start + kCssStart.size();
  const qsizetype end = html.indexOf(kCssEnd, block_start);
  // A start marker without an end leaves the html whole, so no card text is lost.
  if (end < 0) return {QString(), html};
  const QString block = html.mid(block_start, end - block_start);
  QString tail = html.mid(end + kCssEnd.size());
  if (tail.startsWith(QLatin1Char('\n'))) tail.remove(0, 1);
  static const QRegularExpression style(QStringLiteral(R"(<style\b[^>]*>([\s\S]*?)</style>)"));
  const auto match = style.match(block);
  // A marked block without a style element is still cut from the body; only the CSS is empty then.
  return {match.hasMatch() ? match.captured(1).trimmed() : QString(), tail};
}

QString cloze_answer_html(const QString& f, const QString& b) {
  if (b.trimmed().isEmpty()) return f;
  // Applies only when the back is the whole front plus more and both parts hold pictures; the
  // front's pictures outside a cloze are then dropped in favour of the added ones. Otherwise the
  // back is used unchanged.
  if (b.startsWith(f) && b.size() > f.size()) {
    const QString extra = b.mid(f.size());
    if (has_image(extra) && has_image(f)) return without_images_outside_cloze(f) + extra;
  }
  return b;
}

CardFaces card_faces(const QString& front, const QString& back, facade::FfiCardType type, bool answer_shown) {
  if (type == facade::FfiCardType::ImageOcclusion) {
    // The stored side passes through whole here, without extract_card_css, and its CSS stays
    // unset.
    return {CardContent{answer_shown ? back : front, !answer_shown, std::nullopt, true}, std::nullopt};
  }
  const CardCss f = extract_card_css(front);
  const std::optional<QString> front_css = present(f.css);
  if (type == facade::FfiCardType::Cloze) {
    const CardCss b = extract_card_css(back);
    // The front's CSS wins and the back's is a fallback. Both blocks are cut off before the bodies
    // are compared, since a block on one side only would keep the back from starting with the
    // front.
    const std::optional<QString> css = front_css ? front_css : present(b.css);
    const QString html = answer_shown ? cloze_answer_html(f.body, b.body) : f.body;
    return {CardContent{html, !answer_shown, css, false}, std::nullopt};
  }
  // The answer is the back as stored, with the front's CSS.
  return {CardContent{f.body, true, front_css, false}, CardContent{back, false, front_css, false}};
}

}  // namespace travik::features::review
