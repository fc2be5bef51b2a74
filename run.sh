#!/usr/bin/env bash
# Installs what is missing, builds, and runs the sample game from its staged
# copy in build/sample. Without a display it runs under a virtual X server
# for a few seconds, saves a screenshot, and closes the window as a user would.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
. scripts/build.sh
. scripts/xvfb.sh
quill_build

GAME=build/sample
ENGINE=$(pwd)/build/QuillmossEngineSDL
if [ -n "${DISPLAY:-}" ] && [ -z "${QUILL_HEADLESS:-}" ]; then
  cd "$GAME" && exec "$ENGINE" "$@"
fi

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
quill_start_xvfb
SHOT=$(pwd)/build/screenshot.png
(cd "$GAME" && exec "$ENGINE" "$@") &
PID=$!
./build/tools/xwin wait "Quillmoss Engine" 30 "$PID"
sleep "${QUILL_RUN_SECONDS:-4}"
./build/tools/xwin shot "$SHOT"
./build/tools/xwin close "Quillmoss Engine" "$PID"
status=0
wait "$PID" || status=$?
echo "The game ran headless and closed with status $status."
echo "Screenshot: $SHOT"
echo "Its log: $(pwd)/$GAME/ErrorLog.txt"
exit $status
