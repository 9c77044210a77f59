#pragma once

// Small source files the background tests import: a real PNG and a text file
// that only pretends to be something else by its name.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace travik::ui::test_files {

inline QString write_png(const QDir& dir, const QString& name) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const QString path = dir.filePath(name);
  EXPECT_TRUE(image.save(path, "PNG"));
  return path;
}

inline QString write_text(const QDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("plain text");
  return path;
}

}  // namespace travik::ui::test_files
