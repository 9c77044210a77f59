// The card page in a real web engine, offscreen: rendering, reuse from card
// to card, and the sandbox around card HTML from imported and shared decks.
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <optional>

#include "app/card_view/logic/card_log.h"
#include "app/card_view/webview/card_page.h"
#include "app/card_view/webview/card_profile.h"
#include "app/card_view/webview/card_url_schemes.h"

using travik::card_view::CardContent;
using travik::card_view::CardPage;

namespace {

constexpr int kTimeoutMs = 20000;

CardContent side(const QString& html, bool is_front = true) { return CardContent{html, is_front, std::nullopt, false}; }

void write_png(const QString& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QVERIFY(image.save(path, "PNG"));
}

}  // namespace

class CardPageTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void renders_cloze_sides_markdown_and_media();
  void renders_imported_text_with_inline_tags_as_markdown();
  void renders_occlusion_over_the_picture();
  void reuses_one_page_and_reports_first_render_once();
  void hostile_cards_cannot_script_navigate_or_read_files_data();
  void hostile_cards_cannot_script_navigate_or_read_files();
  void policy_blocks_inline_script_even_past_the_sanitiser();
  void web_links_open_outside_only_on_the_users_click_data();
  void web_links_open_outside_only_on_the_users_click();
  void refusals_and_missing_media_reach_the_log();

 private:
  QVariant eval(const QString& script);
  bool eval_true(const QString& script) { return eval(script).toBool(); }
  void show_and_wait(const CardContent& content);

  QTemporaryDir root_;
  QString media_dir_;
  QWebEngineProfile* profile_ = nullptr;
  CardPage* page_ = nullptr;
  QList<QUrl> opened_;
  int shown_ = 0;
};

void CardPageTest::initTestCase() {
  QVERIFY(root_.isValid());
  QVERIFY(QDir(root_.path()).mkpath("media"));
  media_dir_ = root_.filePath("media");
  write_png(media_dir_ + "/cat.png", 32, 24);
  write_png(media_dir_ + "/sentinel.png", 4, 4);
  write_png(root_.filePath("outside.png"), 50, 50);  // a file no card may reach
  profile_ = travik::card_view::make_card_profile(media_dir_, this);
}

void CardPageTest::init() {
  opened_.clear();
  page_ = new CardPage(profile_, this);
  page_->set_link_opener([this](const QUrl& url) { opened_.append(url); });
  QTRY_VERIFY_WITH_TIMEOUT(page_->is_template_loaded(), kTimeoutMs);
}

void CardPageTest::cleanup() {
  delete page_;
  page_ = nullptr;
}

QVariant CardPageTest::eval(const QString& script) {
  std::optional<QVariant> result;
  page_->runJavaScript(script, QWebEngineScript::MainWorld, [&result](const QVariant& value) { result = value; });
  if (!QTest::qWaitFor([&] { return result.has_value(); }, kTimeoutMs)) return {};
  return *result;
}

// Shows a card whose end carries a sentinel picture from the media scheme,
// and waits until the picture has loaded: by then the content before it has
// been parsed, and its own loads started.
void CardPageTest::show_and_wait(const CardContent& content) {
  CardContent marked = content;
  const QString sentinel = QStringLiteral("sentinel-%1").arg(++shown_);
  marked.html += QStringLiteral("<img id=\"%1\" src=\"/media/sentinel.png\">").arg(sentinel);
  page_->show_card(marked);
  const QString loaded = QStringLiteral(
                             "(function(){var i=document.getElementById('%1');return !!i && i.complete && "
                             "i.naturalWidth===4;})()")
                             .arg(sentinel);
  QVERIFY2(QTest::qWaitFor([&] { return eval_true(loaded); }, kTimeoutMs),
           qPrintable("card not shown: " + content.html));
}

void CardPageTest::renders_cloze_sides_markdown_and_media() {
  show_and_wait(side("The capital is {{c1::Paris::city}}."));
  QCOMPARE(eval("document.getElementById('card').textContent").toString(), QString("The capital is [city]."));
  show_and_wait(side("The capital is {{c1::Paris::city}}.", false));
  QCOMPARE(eval("document.querySelector('.cloze-answer').textContent").toString(), QString("Paris"));

  // Text without tags is Markdown (so no sentinel picture here).
  page_->show_card(side("**bold** and ![cat](/media/cat.png)"));
  QTRY_VERIFY_WITH_TIMEOUT(eval_true("(function(){var b=document.querySelector('#card strong');"
                                     "return !!b && b.textContent === 'bold';})()"),
                           kTimeoutMs);
  QTRY_VERIFY_WITH_TIMEOUT(eval_true("(function(){var i=document.querySelector('#card img[alt=cat]');"
                                     "return i.complete && i.naturalWidth === 32;})()"),
                           kTimeoutMs);

  // A missing file shows the placeholder picture, 240 × 160.
  show_and_wait(side("<img id=\"gone\" src=\"/media/missing.png\">"));
  QTRY_VERIFY_WITH_TIMEOUT(eval_true("document.getElementById('gone').naturalWidth === 240"), kTimeoutMs);
}

// Imported cards keep the inline tags their fields had (a size span here)
// around Markdown: a rule, a bold field name, a picture line.
void CardPageTest::renders_imported_text_with_inline_tags_as_markdown() {
  page_->show_card(
      side("Intro\n\n---\n**Image**\n<span style=\"font-size: 150%\">![image](/media/cat.png)</span>", false));
  QTRY_VERIFY_WITH_TIMEOUT(eval_true("(function(){var i=document.querySelector('#card span img');"
                                     "return !!i && i.complete && i.naturalWidth === 32;})()"),
                           kTimeoutMs);
  QVERIFY(eval_true("!!document.querySelector('#card hr')"));
  QCOMPARE(eval("document.querySelector('#card strong').textContent").toString(), QString("Image"));
  QVERIFY(!eval("document.getElementById('card').textContent").toString().contains("**"));

  // A stack draws its pictures over each other (a mask over its picture),
  // in a page as wide as a card.
  QWebEngineView view;
  view.setPage(page_);
  view.resize(600, 400);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  page_->show_card(side("<span class=\"picture-stack\">![image](/media/cat.png)![mask](/media/cat.png)</span>"));
  QTRY_VERIFY_WITH_TIMEOUT(eval_true("(function(){var i=document.querySelectorAll('#card .picture-stack img');"
                                     "if (i.length !== 2 || !i[1].complete || i[1].naturalWidth !== 32) return false;"
                                     "var a=i[0].getBoundingClientRect(), b=i[1].getBoundingClientRect();"
                                     "return a.width > 0 && a.left === b.left && a.top === b.top;})()"),
                           kTimeoutMs);

  // Block markup means the card is HTML: its text stays as written.
  show_and_wait(side("<p>2 * 3 * 4 = **24**</p>"));
  QCOMPARE(eval("document.querySelector('#card p').textContent").toString(), QString("2 * 3 * 4 = **24**"));
}

void CardPageTest::renders_occlusion_over_the_picture() {
  CardContent occlusion{R"({"type":"occlusion","imageSrc":"/media/cat.png","imageWidth":32,"imageHeight":24,)"
                        R"("regions":[{"x":8,"y":6,"width":16,"height":12,"label":"<b>ear</b>"}],)"
                        R"("activeRegion":0,"showAnswer":false,"header":"<img src=x onerror=alert(1)>","footer":""})",
                        true, QString("body{color:red}"), true};
  page_->show_card(occlusion);
  QTRY_VERIFY_WITH_TIMEOUT(eval_true("(function(){var i=document.querySelector('.occlusion img');"
                                     "return !!i && i.complete && i.naturalWidth === 32;})()"),
                           kTimeoutMs);
  QCOMPARE(eval("document.querySelector('.occlusion-region').style.left").toString(), QString("25%"));
  // The header is text, never markup; an occlusion card gets no card CSS.
  QCOMPARE(eval("document.querySelector('.occlusion-text').textContent").toString(),
           QString("<img src=x onerror=alert(1)>"));
  QCOMPARE(eval("document.getElementById('card-css').textContent").toString(), QString());
}

void CardPageTest::reuses_one_page_and_reports_first_render_once() {
  QSignalSpy first(page_, &CardPage::firstRendered);
  QSignalSpy heights(page_, &CardPage::contentHeightChanged);
  QSignalSpy loads(page_, &QWebEnginePage::loadStarted);
  show_and_wait(side("<p>one</p>"));
  show_and_wait(side("<p>two</p><p>three</p>"));
  QTRY_COMPARE_WITH_TIMEOUT(first.count(), 1, kTimeoutMs);
  QCOMPARE(loads.count(), 0);  // the template is never loaded again
  QTRY_VERIFY_WITH_TIMEOUT(!heights.isEmpty(), kTimeoutMs);
  QVERIFY(heights.last().at(0).toDouble() > 0);
}

void CardPageTest::hostile_cards_cannot_script_navigate_or_read_files_data() {
  QTest::addColumn<QString>("html");
  const QString outside = QUrl::fromLocalFile(root_.filePath("outside.png")).toString();
  QTest::newRow("script") << "<script>window.pwned = 1;</script>";
  QTest::newRow("onerror") << "<img src=\"nothing\" onerror=\"window.pwned = 1\">";
  QTest::newRow("svg onload") << "<svg onload=\"window.pwned = 1\"><circle r=\"2\"/></svg>";
  QTest::newRow("svg script") << "<svg><script>window.pwned = 1;</script></svg>";
  QTest::newRow("javascript link") << "<a id=\"bad\" href=\"javascript:window.pwned = 1\">x</a>";
  QTest::newRow("data html frame") << "<iframe src=\"data:text/html,<script>parent.pwned = 1</script>\"></iframe>";
  QTest::newRow("data link") << "<a id=\"bad\" href=\"data:text/html,<script>alert(1)</script>\">x</a>";
  QTest::newRow("meta refresh") << "<meta http-equiv=\"refresh\" content=\"0;url=https://127.0.0.1:9/\">";
  QTest::newRow("base") << "<base href=\"https://127.0.0.1:9/\"><a id=\"bad\" href=\"x\">x</a>";
  QTest::newRow("file image") << "<img id=\"bad\" src=\"" + outside + "\">";
  QTest::newRow("file link") << "<a id=\"bad\" href=\"" + outside + "\">x</a>";
  QTest::newRow("escaping media name") << "<img id=\"bad\" src=\"travik-media:///..%2Foutside.png\">";
  QTest::newRow("media link") << "<a id=\"bad\" href=\"travik-media:///cat.png\">x</a>";
  QTest::newRow("form") << "<form action=\"https://127.0.0.1:9/\"><button id=\"bad\">go</button></form>";
  QTest::newRow("object") << "<object data=\"" + outside + "\"></object><embed src=\"" + outside + "\">";
  QTest::newRow("cloze smuggling") << "{{c1::<img src=x onerror=\"window.pwned=1\">}}";
}

void CardPageTest::hostile_cards_cannot_script_navigate_or_read_files() {
  QFETCH(QString, html);
  const QUrl start = page_->url();
  for (bool is_front : {true, false}) {
    show_and_wait(side(html, is_front));
    // Nothing that runs, frames, submits or redirects reached the card.
    QVERIFY(
        eval_true("document.querySelectorAll('#card iframe, #card object, #card embed, "
                  "#card script, #card meta, #card base, #card form, #card [onerror], "
                  "#card [onload]').length === 0"));
    // Nothing outside the media directory was read.
    QVERIFY(
        eval_true("Array.prototype.every.call(document.images, "
                  "function(i){ return i.naturalWidth !== 50; })"));
    // Try whatever survived: click the link, press the button.
    eval("(function(){var b=document.getElementById('bad'); if (b) b.click();})()");
  }
  show_and_wait(side("<p>after</p>"));
  QVERIFY(eval_true("typeof window.pwned === 'undefined'"));
  QCOMPARE(page_->url(), start);
  QVERIFY(opened_.isEmpty());
}

void CardPageTest::policy_blocks_inline_script_even_past_the_sanitiser() {
  show_and_wait(side("<p>plain</p>"));
  // Markup placed by a page script without the sanitiser: the page's policy
  // alone must keep its handlers and requests from running.
  eval(
      "document.getElementById('card').innerHTML = "
      "'<img src=\"nothing\" onerror=\"window.pwned = 1\">';"
      "window.fetchFailed = 'pending';"
      "fetch('travik-media:///cat.png').then(function(){ window.fetchFailed = false; },"
      " function(){ window.fetchFailed = true; });");
  QTRY_VERIFY_WITH_TIMEOUT(eval_true("window.fetchFailed === true"), kTimeoutMs);
  show_and_wait(side("<p>after</p>"));
  QVERIFY(eval_true("typeof window.pwned === 'undefined'"));
  // Script navigations are refused after the template has loaded, whether
  // the engine could load the target (the page's own files) or not.
  const QUrl start = page_->url();
  // A refused navigation ends as a failed load; an accepted one would load.
  QSignalSpy finished(page_, &QWebEnginePage::loadFinished);
  for (const char* target : {"travik-card://card/card-page.css", "travik-media:///cat.png"}) {
    eval(QStringLiteral("location.href = '%1';").arg(target));
    QVERIFY(finished.wait(kTimeoutMs));
    QCOMPARE(finished.takeFirst().at(0).toBool(), false);
    show_and_wait(side(QStringLiteral("<p>not replaced by %1</p>").arg(target)));
    QCOMPARE(page_->url(), start);
  }
  const QString outside = QUrl::fromLocalFile(root_.filePath("outside.png")).toString();
  eval(QStringLiteral("location.href = '%1';").arg(outside));
  show_and_wait(side("<p>still here</p>"));
  QCOMPARE(page_->url(), start);
  QVERIFY(opened_.isEmpty());
}

void CardPageTest::web_links_open_outside_only_on_the_users_click_data() {
  QTest::addColumn<QString>("script");
  QTest::newRow("a script clicks the link") << "document.getElementById('web').click()";
  QTest::newRow("a script sends a click event")
      << "document.getElementById('web').dispatchEvent(new MouseEvent('click', {bubbles: true}))";
  QTest::newRow("a script navigates") << "location.href = 'https://127.0.0.1:9/page'";
  QTest::newRow("a script opens a window") << "window.open('https://127.0.0.1:9/page')";
}

// The web engine reports a script's navigation to a web address as a link
// click too: only the user's own click on the link opens it outside.
void CardPageTest::web_links_open_outside_only_on_the_users_click() {
  QFETCH(QString, script);
  QWebEngineView view;
  view.setPage(page_);
  view.resize(600, 300);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  const CardContent links = side(
      "<a id=\"web\" href=\"https://127.0.0.1:9/page\" target=\"_blank\" "
      "style=\"display:inline-block;padding:20px\">web</a> "
      "<a id=\"file\" href=\"file:///etc/hostname\">file</a>");
  show_and_wait(links);
  eval(script);
  show_and_wait(side("<p>after the script</p>"));
  QVERIFY2(opened_.isEmpty(), qPrintable(opened_.value(0).toString()));
  QCOMPARE(page_->url(), travik::card_view::card_template_url());

  // The file link lost its address to the sanitiser; clicking it opens nothing.
  show_and_wait(links);
  QVERIFY(eval_true("!document.getElementById('file').hasAttribute('href')"));
  const QVariantList box = eval(
                               "(function(){var r=document.getElementById('web').getBoundingClientRect();"
                               "return [r.left + r.width / 2, r.top + r.height / 2];})()")
                               .toList();
  QCOMPARE(box.size(), 2);
  QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {},
                    QPoint(qRound(box.at(0).toDouble()), qRound(box.at(1).toDouble())));
  QTRY_COMPARE_WITH_TIMEOUT(opened_.size(), 1, kTimeoutMs);
  QCOMPARE(opened_.at(0), QUrl("https://127.0.0.1:9/page"));
  show_and_wait(side("<p>after the click</p>"));
  QCOMPARE(opened_.size(), 1);
  QCOMPARE(page_->url(), travik::card_view::card_template_url());
}

// What the page refuses, and a picture the media folder does not hold, are
// written to the application's log with the function that met them.
void CardPageTest::refusals_and_missing_media_reach_the_log() {
  struct Entry {
    bool error;
    QString message;
    QString context;
  };
  QList<Entry> logged;
  const travik::card_view::CardLogSink sink({
      .error =
          [&logged](const QString& message, const QString& context) {
            logged.append({true, message, context});
          },
      .info =
          [&logged](const QString& message, const QString& context) {
            logged.append({false, message, context});
          },
  });
  const auto has = [&logged](bool error, const QString& part, const QString& context) {
    return std::any_of(logged.begin(), logged.end(), [&](const Entry& entry) {
      return entry.error == error && entry.message.contains(part) && entry.context == context;
    });
  };
  show_and_wait(side("<img src=\"/media/not-there.png\">"));
  QTRY_VERIFY_WITH_TIMEOUT(has(true, "file missing, serving placeholder: " + media_dir_ + "/not-there.png",
                               "MediaSchemeHandler::requestStarted"),
                           kTimeoutMs);
  eval("location.href = 'travik-card://card/card-page.css';");
  QTRY_VERIFY_WITH_TIMEOUT(has(false, "travik-card", "CardPage::acceptNavigationRequest"), kTimeoutMs);
}

int main(int argc, char** argv) {
  travik::card_view::register_card_url_schemes();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);  // the user's clicks reach a page through a view
  CardPageTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "card_page_test.moc"
