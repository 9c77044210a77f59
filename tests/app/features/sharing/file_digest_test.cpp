#include "app/features/sharing/file_digest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace travik::features::sharing {
namespace {

// FIPS 180-2 vectors ("abc", the empty message, one million "a"), and two
// million "a", which spans the 1 MiB read chunk (digest from sha256sum).
TEST(FileDigest, KnownVectorsInLowerCaseHex) {
  QTemporaryDir directory;
  const std::pair<QByteArray, std::string> cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {QByteArray(2000000, 'a'), "bcf7f9d1b4311c3352e60502255ce09a6744df84e8f2c89f79c4b5d74933a95a"},
  };
  for (const auto& [content, digest] : cases) {
    const QString path = directory.filePath("deck.apkg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    EXPECT_EQ(file_sha256_hex(path), digest) << content.size();
  }
  EXPECT_FALSE(file_sha256_hex(directory.filePath("missing.apkg")));
}

}  // namespace
}  // namespace travik::features::sharing
