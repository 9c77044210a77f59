#!/bin/bash
# Regenerates the review session's art in app/ui/art: the three reaction
# stickers, the eight gem-geyser drawings, the heartbeat loop and the sound
# effects. They are drawn by code (tools/review_art.cpp) and committed, as they change only
# when the drawing does; pngcrush, when present, shrinks the PNGs further.
#
#   app/ui/tools/make-review-art.sh <build dir>
set -euo pipefail
export QT_QPA_PLATFORM=offscreen

build="${1:?usage: $0 <build dir>}"
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../art"

cmake --build "$build" --target travik_review_art
tool="$(find "$build" -name travik_review_art -type f -perm -u+x | head -n 1)"
mkdir -p "$out"
"$tool" "$out"
if command -v pngcrush > /dev/null; then
  for png in "$out"/*.png; do pngcrush -q -ow -brute "$png"; done
fi
ls -l "$out"
