#!/usr/bin/env bash
# The include check over a small tree of its own: each include against the
# layering rule is reported with its file and line, the allowed ones are
# not, and a tree that keeps to the rule passes.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_includes.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# put <file> <include>...: a file holding one include line per argument
# ("<name" for an include in angle brackets).
put() {
  local file=$tree/engine/SourceCode/$1
  shift
  mkdir -p "$(dirname "$file")"
  : >"$file"
  for name in "$@"; do
    case $name in
      "<"*) echo "#include ${name}>" >>"$file" ;;
      *) echo "#include \"$name\"" >>"$file" ;;
    esac
  done
}
mkdir -p "$tree/engine/Platform/SDL"
put CoreClasses/Fonts/Font.h "Macros/Geometry.h" "Managers/System/DebugManager.h"
put Macros/Geometry.h
put Managers/System/DebugManager.h
put Managers/System/Display.h "CoreClasses/Fonts/Font.h"
put Classes/Root/RootObject.h
put Classes/GUI/Menu/Widget.h "Managers/System/Display.h"
put Classes/World/TiledLevel/TiledLevel.h "Classes/Root/RootObject.h"
put Classes/World/AdventureLevel/AdventureLevel.h "Classes/World/TiledLevel/TiledLevel.h" "Classes/GUI/Menu/Widget.h"
put Classes/World/TextLevel/TextLevel.h "Classes/World/TiledLevel/TiledLevel.h"
put Classes/World/FlexMenu/FlexMenu.h "Classes/GUI/Menu/Widget.h"
put Classes/Entities/Actor.cpp "Classes/World/AdventureLevel/AdventureLevel.h" "Classes/World/FlexMenu/FlexMenu.h"
put Classes/World/TiledLevel/TiledLevelLua.cpp "../AdventureLevel/AdventureLevel.h"
put ZBoot/Startup.cpp "Classes/World/TextLevel/TextLevel.h" "Classes/World/FlexMenu/FlexMenu.h"
echo '#include "ZBoot/Platform.h"' >"$tree/engine/Platform/SDL/Events.cpp"
put ZBoot/Platform.h

run() { "$check" "$tree" 2>&1 | grep 'against the layering rule (' | sed "s|^engine/SourceCode/||" | sort || true; }
expect() {
  local got
  local want
  got=$(run)
  want=$(printf '%s\n' "$1" | sed '/^$/d' | sort)
  if [ "$got" != "$want" ]; then
    printf 'expected:\n%s\ngot:\n%s\n' "$want" "$got"
    exit 1
  fi
}

# The allowed exceptions of the real tree match nothing here, so the run
# fails for them; the includes against the rule are what this test reads.
expect ""

# Each kind of include the rule forbids, one per line of the table:
# file, its includes, and the line the check reports.
while IFS='|' read -r file include report; do
  [ -n "$file" ] || continue
  put "$file" $include
  reports=$(printf '%s\n%s' "${reports:-}" "$report")
done <<'TABLE'
CoreClasses/Fonts/Glyphs.cpp|Managers/System/Display.h|CoreClasses/Fonts/Glyphs.cpp:1: CoreClasses (core) includes Managers/System/Display.h (manager) against the layering rule (docs/layering.md)
Managers/System/Audio.cpp|Classes/GUI/Menu/Widget.h|Managers/System/Audio.cpp:1: Managers/System (manager) includes Classes/GUI/Menu/Widget.h (game) against the layering rule (docs/layering.md)
Managers/System/Options.cpp|Classes/World/TextLevel/TextLevel.h|Managers/System/Options.cpp:1: Managers/System (manager) includes Classes/World/TextLevel/TextLevel.h (level) against the layering rule (docs/layering.md)
Classes/GUI/Menu/Card.h|Classes/World/TiledLevel/TiledLevel.h|Classes/GUI/Menu/Card.h:1: Classes/GUI (game) includes Classes/World/TiledLevel/TiledLevel.h (level) against the layering rule (docs/layering.md)
Classes/World/FlexMenu/FlexMenuCards.cpp|Classes/World/AdventureLevel/AdventureLevel.h|Classes/World/FlexMenu/FlexMenuCards.cpp:1: FlexMenu (menu) includes Classes/World/AdventureLevel/AdventureLevel.h (level) against the layering rule (docs/layering.md)
Classes/World/TextLevel/TextLevelMap.h|Classes/World/AdventureLevel/AdventureLevel.h|Classes/World/TextLevel/TextLevelMap.h:1: TextLevel (level) includes Classes/World/AdventureLevel/AdventureLevel.h (level) against the layering rule (docs/layering.md)
Classes/World/TiledLevel/TileLayer.h|Classes/Root/RootObject.h ../AdventureLevel/AdventureLevel.h|Classes/World/TiledLevel/TileLayer.h:2: TiledLevel (level) includes Classes/World/AdventureLevel/AdventureLevel.h (level) against the layering rule (docs/layering.md)
Managers/System/Lister.cpp|<vector <Classes/World/TextLevel/TextLevel.h|Managers/System/Lister.cpp:2: Managers/System (manager) includes Classes/World/TextLevel/TextLevel.h (level) against the layering rule (docs/layering.md)
TABLE
expect "$reports"

# The real tree's exceptions aside, a tree that keeps to the rule passes.
rm "$tree/engine/SourceCode/CoreClasses/Fonts/Glyphs.cpp" "$tree/engine/SourceCode/Managers/System/Audio.cpp" \
  "$tree/engine/SourceCode/Managers/System/Options.cpp" "$tree/engine/SourceCode/Classes/GUI/Menu/Card.h" \
  "$tree/engine/SourceCode/Classes/World/FlexMenu/FlexMenuCards.cpp" \
  "$tree/engine/SourceCode/Classes/World/TextLevel/TextLevelMap.h" \
  "$tree/engine/SourceCode/Classes/World/TiledLevel/TileLayer.h" "$tree/engine/SourceCode/Managers/System/Lister.cpp"
expect ""
out=$("$check" "$tree" 2>&1 || true)
if echo "$out" | grep -qv '^allowed exception no longer used\|^0 includes against the layering rule, [0-9]* unused exceptions$'; then
  printf 'unexpected output:\n%s\n' "$out"
  exit 1
fi
echo "include check: every forbidden include reported, allowed ones passed"
