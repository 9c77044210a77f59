/*
 * Runs the age checks against a real settings file. The fixture points the configuration folder at
 * a temporary one, store() writes or removes the value under kAgeBracketKey, and is_minor and
 * is_under13 then get nothing but the file's path. The raw and label conversions touch no file, so
 * they are tested without the fixture.
 */
#include "app/shell/account/age_bracket.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "app/ui/settings_file.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

// Points the settings file at a fresh folder for the test's life.
class AgeBracketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_application();
    saved_config_home_ = qgetenv("XDG_CONFIG_HOME");
    saved_application_ = QCoreApplication::applicationName();
    qputenv("XDG_CONFIG_HOME", config_home_.path().toLocal8Bit());
    QCoreApplication::setApplicationName("Travik");
  }
  void TearDown() override {
    qputenv("XDG_CONFIG_HOME", saved_config_home_);
    QCoreApplication::setApplicationName(saved_application_);
  }
  void store(const QVariant& value) {
    // This QSettings is local, so its destructor writes the change to the file before a check
    // reads it.
    QSettings settings(ui::standard_settings_file(), QSettings::IniFormat);
    if (value.isValid()) {
      settings.setValue(kAgeBracketKey, value);
    } else {
      settings.remove(kAgeBracketKey);
    }
  }

 private:
  QTemporaryDir config_home_;
  QByteArray saved_config_home_;
  QString saved_application_;
};

TEST_F(AgeBracketTest, TheChecksReadEveryStoredValue) {
  // Only the exact lower-case spellings count: "Teen" and " teen" give false for both checks, just
  // as "adult" does.
  struct Case {
    QVariant stored;
    bool minor;
    bool under13;
  } cases[] = {
      {"under13", true, true},    {"teen", true, false},   {"adult", false, false},
      {QVariant(), false, false},  // nothing stored
      {"Teen", false, false},     {" teen", false, false}, {"UNDER13", false, false},
      {"", false, false},         {"child", false, false},
  };
  for (const Case& c : cases) {
    store(c.stored);
    EXPECT_EQ(is_minor(ui::standard_settings_file()), c.minor) << c.stored.toString().toStdString();
    EXPECT_EQ(is_under13(ui::standard_settings_file()), c.under13) << c.stored.toString().toStdString();
  }
}

TEST_F(AgeBracketTest, ARemovedAnswerCountsAtTheNextCall) {
  store("under13");
  // The first call must see the old answer, so that a value remembered from it would make the
  // calls below fail.
  ASSERT_TRUE(is_under13(ui::standard_settings_file()));
  store(QVariant());
  EXPECT_FALSE(is_under13(ui::standard_settings_file()));
  EXPECT_FALSE(is_minor(ui::standard_settings_file()));
}

TEST(AgeBracketRawTest, RawValuesAndLabelsRoundTrip) {
  for (AgeBracket bracket : {AgeBracket::under13, AgeBracket::teen, AgeBracket::adult}) {
    EXPECT_EQ(age_bracket_from_raw(age_bracket_raw(bracket)), bracket);
  }
  // The label holds an en dash, U+2013; the escape takes exactly four digits, so the 17 after it
  // is plain text.
  EXPECT_EQ(age_bracket_label(AgeBracket::teen), QString::fromUtf8("13\u201317"));
  EXPECT_EQ(age_bracket_label(AgeBracket::adult), "18 or older");
}

}  // namespace
}  // namespace travik::app
