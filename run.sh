#!/usr/bin/env bash
# Installs what is missing, builds the program and the sample game's data,
# and runs a game: the sample from its staged copy in build/sample, or the
# game folder given as the first argument (the engine plays its working
# folder). Other arguments go to the engine. Without a display it runs under
# a virtual X server for a few seconds, saves a screenshot, and closes the
# window as a user would. QUILL_PROGRAM picks the program: QuillmossEngineSDL
# (the default), QuillmossEngineSDLFMOD (the same, with the channel-based
# playback system for its sounds) or QuillmossEngineAllegro.
set -euo pipefail
. "$(dirname "$0")/scripts/build.sh"
. "$(dirname "$0")/scripts/xvfb.sh"

GAME=""
if [ $# -gt 0 ] && [ -d "$1" ]; then
  GAME=$(cd "$1" && pwd)
  shift
fi

PROGRAM=${QUILL_PROGRAM:-QuillmossEngineSDL}
case "$PROGRAM" in
  QuillmossEngineSDL | QuillmossEngineSDLFMOD | QuillmossEngineAllegro) ;;
  *) echo "QUILL_PROGRAM must be QuillmossEngineSDL, QuillmossEngineSDLFMOD or QuillmossEngineAllegro, not '$PROGRAM'" >&2; exit 2 ;;
esac
quill_setup "$PROGRAM" stage_sample stage_minimal xwin
[ -n "$GAME" ] || GAME=$(pwd)/build/sample
ENGINE=$(pwd)/build/$PROGRAM
echo "== Running the engine in $GAME =="

HEADLESS=""
if [ -z "${DISPLAY:-}" ] || [ -n "${QUILL_HEADLESS:-}" ]; then HEADLESS=1; fi

# Allegro's audio needs a device: headless, or on a machine without a sound
# card (no ALSA playback device under /dev/snd), ALSA's null device, so the
# game runs silent instead of failing to boot its sound system. A setting of
# the caller's own is kept.
if [ "$PROGRAM" = QuillmossEngineAllegro ] && [ -z "${ALSA_CONFIG_PATH:-}" ]; then
  if [ -n "$HEADLESS" ] || ! ls /dev/snd/pcmC*p >/dev/null 2>&1; then
    export ALSA_CONFIG_PATH=$(pwd)/build/asound-null.conf
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$ALSA_CONFIG_PATH"
  fi
fi

if [ -z "$HEADLESS" ]; then
  cd "$GAME" && exec "$ENGINE" "$@"
fi

quill_headless_env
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
echo "Its log (start and end lines): $GAME/ErrorLog.txt; script errors were printed above, on standard error."
exit $status
