#!/bin/bash
# Redraws the desktop widgets' art in widgets/art (tools/widget_art.cpp);
# pngcrush, when present, shrinks the pictures.
#
#   app/mascot/tools/make-widget-art.sh <build dir>
set -euo pipefail
build="${1:?usage: $0 <build dir>}"
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../../widgets/art"
cmake --build "$build" --target travik_widget_art
tool="$(find "$build" -name travik_widget_art -type f -perm -u+x | head -n 1)"
mkdir -p "$out"
"$tool" "$out"
if command -v pngcrush > /dev/null; then
  for png in "$out"/*.png; do pngcrush -q -ow -brute "$png"; done
fi
ls -l "$out"
