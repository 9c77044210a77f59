#!/bin/bash
# Regenerates the live backgrounds' loop videos in app/ui/AnimatedBackgrounds
# from our own drawn patterns. Needs ffmpeg with libvpx (Debian: ffmpeg).
#
#   app/ui/tools/make-loop-videos.sh <build dir>
#
# The videos are VP9 in an MP4 container, which GStreamer's "good" plugins
# decode; they are drawn at 960 x 540 (the player scales them to fill the
# window) and last 8 s at 24 frames a second.
set -euo pipefail
export QT_QPA_PLATFORM=offscreen

build="${1:?usage: $0 <build dir>}"
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../AnimatedBackgrounds"
width=960
height=540
fps=24
frames=192

cmake --build "$build" --target travik_loop_video_frames
tool="$(find "$build" -name travik_loop_video_frames -type f -perm -u+x | head -n 1)"
mkdir -p "$out"

for stem in constellation topographic blueprint halftone aurora isometric; do
  "$tool" "${stem}_live" "$width" "$height" "$frames" |
    ffmpeg -hide_banner -loglevel error -y \
      -f rawvideo -pix_fmt rgb24 -s "${width}x${height}" -r "$fps" -i - \
      -an -c:v libvpx-vp9 -b:v 0 -crf 42 -row-mt 1 -pix_fmt yuv420p \
      -movflags +faststart \
      "$out/${stem}-loop-1920x1080.mp4"
  echo "$out/${stem}-loop-1920x1080.mp4"
done
