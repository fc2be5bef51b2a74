#!/usr/bin/env bash
# scripts/format.sh over a small tree of its own, in a git checkout and out of
# one: --check lists exactly the C++ files the formatter would change and
# fails, passes on a formatted tree, and never counts build trees, ignored
# files or .inc fragments; the formatter keeps a row table between the markers
# as written and the includes in their order.
set -euo pipefail
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
command -v clang-format >/dev/null 2>&1 || { echo "clang-format not installed (scripts/deps.sh)"; exit 77; }
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$tree/scripts" "$tree/engine/Lua" "$tree/tests/buildtool" "$tree/tools" "$tree/bench" "$tree/engine/build/gen"
cp "$source_root/scripts/format.sh" "$tree/scripts/"
cp "$source_root/.clang-format" "$tree/"

# In the layout: includes out of alphabetical order, a marked table with a row
# past column 120.
marked='#include "Zeta.h"
#include "Alpha.h"

// clang-format off
const Row<Lantern> kGetRows[] = {
    {"Colour Of Slot", 2, [](lua_State* L, Lantern* l) { return PushInt(L, l->GetColour(ToInt(L, 2))); }, 0, "slot: int -> colour: int"},
    {"Brightness", 1, &GetBrightness, 0, "-> number"},
};
// clang-format on'
printf '%s\n' "$marked" >"$tree/engine/Lua/LanternLua.cpp"
printf 'int Twice(int a) { return 2 * a; }\n' >"$tree/bench/Twice.cpp"
# Out of it.
unmarked='const Row<Lantern> kSetRows[] = {
    {"Colour Of Slot", 3, [](lua_State* L, Lantern* l) { l->SetColour(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "slot: int, colour: int"},
};'
printf '%s\n' "$unmarked" >"$tree/engine/Lua/UnmarkedLua.cpp"
printf 'int  Twice( int a ){return 2*a;}\n' >"$tree/tests/Twice.cpp"
printf 'int  Build( ){return 1;}\n' >"$tree/tests/buildtool/Build.cpp" # a build* name, no build tree
printf 'class Lamp {\npublic:\n  int mLit;\n};\n' >"$tree/tools/Lamp.h"
# Out of it but never counted: a build tree, a generated file git ignores, a
# list fragment, a file that is no C++.
for f in engine/build/gen/Made.cpp engine/Ignored.h; do printf 'int  x( ){return 1;}\n' >"$tree/$f"; done
printf '    &Lamp::Hook,\n    &Lantern::Hook,\n' >"$tree/engine/Lua/Registrars.inc"
printf 'int  x( ){return 1;}\n' >"$tree/tools/notes.txt"

expected='engine/Lua/UnmarkedLua.cpp
tests/Twice.cpp
tests/buildtool/Build.cpp
tools/Lamp.h'

# expect_check <label> <exit code> <listed files>
expect_check() {
  local out rc=0
  out=$(cd "$tree" && scripts/format.sh --check 2>/dev/null) || rc=$?
  out=$(printf '%s\n' "$out" | grep -v '^format.sh:' || true)
  [ "$rc" = "$2" ] || fail "$1: --check exited $rc, not $2"
  [ "$out" = "$3" ] || fail "$1: --check listed [$out], not [$3]"
}

for mode in git plain; do
  rm -rf "$tree/.git" "$tree/.gitignore"
  if [ "$mode" = git ]; then
    printf 'build/\nengine/Ignored.h\n' >"$tree/.gitignore"
    git -C "$tree" init -q
    # Tracked and new files both count.
    git -C "$tree" add engine/Lua/LanternLua.cpp tests/Twice.cpp
  else
    rm -f "$tree/engine/Ignored.h" # outside git nothing says it is ignored
  fi
  expect_check "$mode, as written" 1 "$expected"
  # A second check changes nothing on disk.
  expect_check "$mode, checked twice" 1 "$expected"

  (cd "$tree" && scripts/format.sh) || fail "$mode: format.sh failed"
  expect_check "$mode, formatted" 0 ""
  [ "$(cat "$tree/engine/Lua/LanternLua.cpp")" = "$marked" ] || fail "$mode: the marked table or the include order changed"
  [ "$(cat "$tree/engine/build/gen/Made.cpp")" = 'int  x( ){return 1;}' ] || fail "$mode: a build tree file was formatted"
  [ "$(head -n 1 "$tree/engine/Lua/Registrars.inc")" = '    &Lamp::Hook,' ] || fail "$mode: a .inc fragment was formatted"
  [ "$(wc -l <"$tree/engine/Lua/UnmarkedLua.cpp")" -gt 3 ] || fail "$mode: the unmarked long row stayed on one line"
  grep -q '^public:$' "$tree/tools/Lamp.h" || fail "$mode: access labels are not at the class's column"

  # Put the unformatted files back for the next mode.
  printf '%s\n' "$unmarked" >"$tree/engine/Lua/UnmarkedLua.cpp"
  printf 'int  Twice( int a ){return 2*a;}\n' >"$tree/tests/Twice.cpp"
  printf 'int  Build( ){return 1;}\n' >"$tree/tests/buildtool/Build.cpp"
  printf 'class Lamp {\npublic:\n  int mLit;\n};\n' >"$tree/tools/Lamp.h"
done

# A broken .clang-format is a failure of its own, never a pass.
echo 'Bogus: [' >>"$tree/.clang-format"
rc=0
(cd "$tree" && scripts/format.sh --check >/dev/null 2>&1) || rc=$?
[ "$rc" = 2 ] || fail "a broken .clang-format: --check exited $rc, not 2"

[ "$failures" = 0 ] || exit 1
echo "format.sh: all cases pass"
