/*
 * Handles become add-friend links, and a link becomes a mailto URL, each compared with a literal
 * text in both its encoded form and its decoded one.
 */
#include "app/features/social/invite_link.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace travik::features::social {
namespace {

TEST(InviteLinkTest, EncodesTheHandleAsAQueryValueAndNamesItAsTyped) {
  struct Case {
    QString handle;
    const char* url;
  };
  const Case cases[] = {
      {"maya_k", "travik://add-friend?handle=maya_k"},
      {"maya k", "travik://add-friend?handle=maya%20k"},
      {"jos\u00e9", "travik://add-friend?handle=jos%C3%A9"},
      {"a#b", "travik://add-friend?handle=a%23b"},
      {"x@y", "travik://add-friend?handle=x@y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle.toStdString());
    const auto link = invite_link(c.handle);
    ASSERT_TRUE(link.has_value());
    // FullyEncoded gives the form that leaves the application, so a "#" must show as %23 here or
    // it would start a fragment and cut the handle short.
    EXPECT_EQ(link->url.toString(QUrl::FullyEncoded).toStdString(), c.url);
    EXPECT_EQ(QUrlQuery(link->url).queryItemValue("handle", QUrl::FullyDecoded), c.handle);
    EXPECT_EQ(link->subject, "Study with me on Travik");
    EXPECT_EQ(link->message, "Add me as a study buddy! My handle is @" + c.handle);
  }
  EXPECT_FALSE(invite_link("").has_value());
}

TEST(InviteLinkTest, TheMailCarriesTheSubjectTheMessageAndTheLink) {
  const auto link = invite_link("maya k");
  ASSERT_TRUE(link.has_value());
  const QUrl mail = invite_mail_url(*link);
  EXPECT_EQ(mail.scheme(), "mailto");
  const QUrlQuery query(mail);
  EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Study with me on Travik");
  // One round of decoding leaves %20 in the link: it goes into the body already encoded and is
  // encoded once more as part of the mailto query.
  EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
            "Add me as a study buddy! My handle is @maya k\ntravik://add-friend?handle=maya%20k");
}

}  // namespace
}  // namespace travik::features::social
