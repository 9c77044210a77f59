/*
 * Runs generated page calls in a real JavaScript engine to check that arguments survive quoting
 * and errors come back as text. It also checks how values reported by the page are converted to
 * numbers. No web view is needed, because the fixture defines small replacements for the page
 * functions.
 */
#include "app/card_view/logic/card_script.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJSEngine>
#include <limits>

namespace travik::card_view {
namespace {

// QCoreApplication keeps references to argc and argv, so these are static and live as long as it
// does. Later calls return the same instance, as only one may exist.
QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "card_script_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Runs a call against a page function that records its arguments.
class CardScriptCall : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.evaluate(
        "var received = null;"
        "function renderContent(html, isFront) { received = [html, isFront]; }"
        "function renderOcclusion(json) { throw new Error('bad occlusion ' + json.length); }");
  }
  // Declared before engine so that the application exists when QJSEngine is constructed.
  QCoreApplication& app = application();
  QJSEngine engine;
};

TEST_F(CardScriptCall, HostileTextArrivesAsOneArgumentUnchanged) {
  const QString hostile =
      QString::fromUtf8("'); window.pwned = 1; ('\" </script><img src=x onerror=alert(1)> \\ \u2028 \u2029 ${x} `");
  const QJSValue result = engine.evaluate(card_script_call("renderContent", {QJsonValue(hostile), QJsonValue(false)}));
  // An empty result means the call succeeded; a failure returns the error message instead.
  EXPECT_EQ(result.toString(), "");
  EXPECT_EQ(engine.evaluate("received[0]").toString(), hostile);
  EXPECT_EQ(engine.evaluate("received[1]").toBool(), false);
  EXPECT_TRUE(engine.evaluate("typeof window === 'undefined' || !window.pwned").toBool());
}

TEST_F(CardScriptCall, ErrorsComeBackAsTheirMessage) {
  EXPECT_EQ(engine.evaluate(card_script_call("renderOcclusion", {QJsonValue("abc")})).toString(), "bad occlusion 3");
  // The fixture leaves setCardCSS undefined, so even a missing function is reported as a message.
  EXPECT_EQ(engine.evaluate(card_script_call("setCardCSS", {QJsonValue("")})).toString(), "setCardCSS is not defined");
}

TEST(ReportedHeight, NumbersOnly) {
  EXPECT_EQ(reported_height(QVariant(412.5)), 412.5);
  EXPECT_EQ(reported_height(QVariant(0)), 0.0);
  EXPECT_EQ(reported_height(QVariant(qint64{300})), 300.0);
  // QVariant could convert this string to 300, so the type must be checked before converting.
  EXPECT_FALSE(reported_height(QVariant(QStringLiteral("300"))));
  EXPECT_FALSE(reported_height(QVariant()));
}

TEST(ReportedGeneration, WholeNumbersOnly) {
  EXPECT_EQ(reported_generation(QVariant(3)), 3);
  EXPECT_EQ(reported_generation(QVariant(7.0)), 7);
  EXPECT_FALSE(reported_generation(QVariant(2.5)));
  // NaN and infinity need their own refusal, since neither can be converted to an integer.
  EXPECT_FALSE(reported_generation(QVariant(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_FALSE(reported_generation(QVariant(std::numeric_limits<double>::infinity())));
  EXPECT_FALSE(reported_generation(QVariant(QStringLiteral("3"))));
  EXPECT_FALSE(reported_generation(QVariant()));
}

}  // namespace
}  // namespace travik::card_view
