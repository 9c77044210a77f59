/*
 * Checks which video file belongs to a background preset and how it is looked up in an ordered
 * list of folders. The tests lay out their folders below a temporary root. Empty files are enough,
 * because the lookup goes by name and kind and not by content.
 */
#include "app/ui/backgrounds/loop_video.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace travik::ui {
namespace {

// Must return void, as ASSERT_TRUE requires. A failed assertion leaves this helper but not the
// test that called it.
void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class LoopVideoTest : public ::testing::Test {
 protected:
  QString dir(const QString& name) {
    const QString path = root_.filePath(name);
    QDir().mkpath(path);
    return path;
  }
  // Each test gets a new fixture and so its own root, which is removed with its contents when the
  // fixture is destroyed.
  QTemporaryDir root_;
};

TEST_F(LoopVideoTest, FileNamesOfLiveAndStaticPresets) {
  EXPECT_EQ(loop_video_file_name(BackgroundPreset::auroraLive), "aurora-loop-1920x1080.mp4");
  EXPECT_EQ(loop_video_file_name(BackgroundPreset::isometricLive), "isometric-loop-1920x1080.mp4");
  EXPECT_EQ(loop_video_file_name(BackgroundPreset::isometric), "");
}

TEST_F(LoopVideoTest, FirstFolderHoldingTheVideoWins) {
  const QString first = dir("first");
  const QString second = dir("second");
  touch(second + "/blueprint-loop-1920x1080.mp4");
  touch(first + "/aurora-loop-1920x1080.mp4");
  touch(second + "/aurora-loop-1920x1080.mp4");

  // Aurora lies in both folders, so the order of the list decides. Blueprint is missing from the
  // first, so the search has to go on to the second.
  EXPECT_EQ(find_loop_video(BackgroundPreset::auroraLive, {first, second}), first + "/aurora-loop-1920x1080.mp4");
  EXPECT_EQ(find_loop_video(BackgroundPreset::blueprintLive, {first, second}),
            second + "/blueprint-loop-1920x1080.mp4");
}

TEST_F(LoopVideoTest, NothingForStaticPresetsMissingFilesAndFolders) {
  const QString videos = dir("videos");
  touch(videos + "/constellation-loop-1920x1080.mp4");
  // A folder with the video's name is no video.
  QDir().mkpath(videos + "/halftone-loop-1920x1080.mp4");

  // Constellation is a static preset, so it finds nothing even though the video of its live form
  // is in the folder.
  EXPECT_FALSE(find_loop_video(BackgroundPreset::constellation, {videos}).has_value());
  EXPECT_FALSE(find_loop_video(BackgroundPreset::halftoneLive, {videos}).has_value());
  EXPECT_FALSE(find_loop_video(BackgroundPreset::topographicLive, {videos}).has_value());
  EXPECT_FALSE(find_loop_video(BackgroundPreset::constellationLive, {}).has_value());
  // An empty folder name must not end up matching something either.
  EXPECT_FALSE(find_loop_video(BackgroundPreset::constellationLive, {QString()}).has_value());
}

}  // namespace
}  // namespace travik::ui
