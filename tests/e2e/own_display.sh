#!/usr/bin/env bash
# Runs one end-to-end script on an X server of its own: its windows, keyboard
# focus and pointer are then its own, so the end-to-end runs need not wait for
# each other or for the display tests that share the run's main server.
# own_display.sh SCRIPT ARGS...
set -u
. "$(dirname "$0")/../../scripts/xvfb.sh"
quill_start_xvfb >/dev/null || exit 1
bash "$@"
status=$?
kill "$QUILL_XVFB_PID" 2>/dev/null
wait "$QUILL_XVFB_PID" 2>/dev/null
rm -f "$QUILL_XVFB_LOG"
exit $status
