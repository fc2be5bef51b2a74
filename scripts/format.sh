#!/usr/bin/env bash
# Formats the engine's C++ sources with the root .clang-format.
#
#   scripts/format.sh           rewrites every file that is not in the layout
#   scripts/format.sh --check   changes nothing: lists each file the formatter
#                               would change and exits 1 if there is one
#
# The files are the .cpp/.h/.hpp/.cc/.c sources under engine/, tests/, tools/
# and bench/ that git knows or would add (tracked, or new and not ignored), so
# build trees and generated files never count. The .inc list fragments are no
# C++ on their own and are left as written. Outside a git checkout the four
# folders are searched instead, skipping build trees (build, build-*).
#
# The layout is Debian's clang-format 14 (scripts/deps.sh installs it); another
# version may lay a few lines out differently. CLANG_FORMAT names another binary.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
FORMATTER=${CLANG_FORMAT:-clang-format}

mode=format
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

if ! command -v "$FORMATTER" >/dev/null 2>&1; then
  echo "format.sh: $FORMATTER not found (Debian package clang-format; scripts/deps.sh installs it)" >&2
  exit 2
fi

list_sources() {
  local dirs=(engine tests tools bench)
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard -- "${dirs[@]}"
  else
    find "${dirs[@]}" -type d \( -name build -o -name 'build[-_.]*' \) -prune -o -type f -print0
  fi | grep -zE '\.(cpp|h|hpp|cc|c)$' |
    # a tracked file deleted from the checkout is no longer there to format
    while IFS= read -r -d '' f; do [ -f "$f" ] && printf '%s\0' "$f"; done || true
}

if [ "$mode" = format ]; then
  list_sources | xargs -0 -r -n 40 -P "$(nproc)" "$FORMATTER" -i --style=file
  exit 0
fi

# --dry-run warns at each line it would change, "FILE:LINE:COL: warning: code
# should be clang-formatted"; the files are read off those warnings. One
# process takes a batch of files (a process a file takes minutes) and writes
# its own log: the batches' output, written at once, would interleave.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
if ! list_sources | LOGS=$logs xargs -0 -r -n 40 -P "$(nproc)" sh -c \
  'exec "$0" --style=file --dry-run "$@" 2>"$(mktemp -p "$LOGS")"' "$FORMATTER"; then
  cat "$logs"/* | grep -vE '^\S+:[0-9]+:[0-9]+: warning: code should be clang-formatted' | grep -E 'rror' |
    sort -u | head -n 5 >&2 || true
  echo "format.sh: $FORMATTER failed" >&2
  exit 2
fi
changed=$({ cat "$logs"/* 2>/dev/null || true; } |
  sed -nE 's/^(.*):[0-9]+:[0-9]+: warning: code should be clang-formatted.*/\1/p' | sort -u)

if [ -n "$changed" ]; then
  echo "$changed"
  echo "format.sh: $(echo "$changed" | wc -l) file(s) not in the layout of .clang-format" \
    "($("$FORMATTER" --version | head -n 1)); scripts/format.sh rewrites them" >&2
  exit 1
fi
echo "format.sh: every C++ source is in the layout of .clang-format"
