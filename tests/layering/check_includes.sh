#!/usr/bin/env bash
# Checks every #include "..." and #include <...> line of the engine against the layering rule
# of docs/layering.md, and fails with one line per include against it.
#
#   check_includes.sh [--arrows] <root>
#
# <root> holds engine/SourceCode and engine/Platform. With --arrows it
# prints instead how many includes run up the layers (the running-level
# includes and the allowed exceptions among them) and passes.
set -euo pipefail
mode=check
if [ "${1:-}" = "--arrows" ]; then
  mode=arrows
  shift
fi
root=${1:?usage: check_includes.sh [--arrows] <root>}
cd "$root"
[ -d engine/SourceCode ] || { echo "check_includes: no engine/SourceCode under $root" >&2; exit 2; }

# Includes the rule does not forbid yet, each with its reason: a source
# (or a glob of sources) and the headers it may include against the rule.
# An entry that no longer matches any include fails the check, so the list
# only shrinks.
ALLOWED=$(cat <<'LIST'
CoreClasses/Camera/*|Managers/* Player/PlayerPony.h Classes/GUI/VirtualConsole/VirtualConsole.h|the camera follows the player over the map, reads the controls and the display in its free mode, and its console commands print to the console
CoreClasses/Palette/AmberPalette.cpp|Managers/System/DisplayManager.h|a palette swap draws through the display's targets
Libraries/DataLibraryImagesLua.cpp|Managers/External/AmberLumpManager.h|the image functions read images from the open archives
Libraries/DataLibraryLua.cpp|Classes/World/VelvetchimeLevel/VelvetchimeLevel.h|script variables are left alone while the novel runs to a checkpoint
Managers/External/LuaManagerLua.cpp|Classes/GUI/VirtualConsole/VirtualConsole.h|script output is echoed on the console
Managers/External/SaveManager*.cpp|Classes/*|a save writes and reads the state of the adventure and the novel
Managers/Game/EntityManager.cpp|ZBoot/Startup.h|a full reset runs the boot's flexible part again
Managers/System/DisplayManager.cpp|Classes/World/VisualLevel/VisualLevel.h|a new display size lays the first-person interface out again
Managers/System/OptionsManager.cpp|Classes/*|the engine's option table points at settings that the levels, the menus and the developer tools keep
Classes/Entities/TilemapActor/TilemapActorInternal.h|Classes/World/TiledLevel/*|private header of the tile-map actor's sources: its inline helpers reach the running tile-map level
Classes/World/ContextMenu/ContextMenu.cpp|Classes/World/BrackenholdLevel/* Classes/World/VisualLevel/VisualLevel.h|the room levels' context menu acts on the running room level, its rooms and its console
Classes/World/FlexMenu/FlexMenuTreasure.cpp|Classes/World/AdventureLevel/AdventureLevel.h|the treasure screen shows the adventure's catalyst counts
LIST
)

{
  find engine/SourceCode engine/Platform -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) | sort | sed 's/^/F\t/'
  echo "A"
  printf '%s\n' "$ALLOWED" | sed 's/^/L\t/'
  # file:line:text of every include, quoted or in angle brackets (one in
  # angle brackets that names a file of the tree is checked alike)
  find engine/SourceCode engine/Platform -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z |
    xargs -0 grep -Hn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' | sed 's/^/I\t/' || true
} | awk -F'\t' -v mode="$mode" '
BEGIN {
  # Headers every layer may include: printing, the Lua binding kit, the
  # options, the GL entry points, the 2D drawing layer and the platform hooks.
  split("Managers/System/DebugManager.h Managers/System/OptionsManager.h Managers/External/LuaManager.h " \
        "Managers/External/LuaBind.h Managers/External/LuaArgs.h Managers/System/GLEntryPoints.h " \
        "Managers/System/GLGuard.h Managers/System/QuadBatch.h Managers/System/Draw2D.h ZBoot/Platform.h", s, " ")
  for (i in s) SERVICE[s[i]] = 1
  MENU["FlexMenu"] = MENU["GalleryMenu"] = MENU["ContextMenu"] = 1
  # The level kinds each kind is built on (its bases and the parts it owns).
  BUILDS["AdventureLevel"] = "TiledLevel AdventureLevelGenerator RunningMinigame"
  BUILDS["AdventureLevelGenerator"] = "TiledLevel"
  BUILDS["TextLevel"] = "TiledLevel"
  BUILDS["BlueSphereLevel"] = "TiledLevel"
  BUILDS["VisualLevel"] = "BrackenholdLevel WADFile ZoneEditor"
  BUILDS["ZoneEditor"] = "WADFile"
  RANK["core"] = 1; RANK["manager"] = 2; RANK["game"] = 3; RANK["menu"] = 4; RANK["level"] = 5; RANK["boot"] = 6
  bad = 0; up = 0; upLevel = 0; upAllowed = 0
}
$1 == "F" { FILE[$2] = 1; next }
$1 == "L" { n = split($2, e, "|"); nallow++; ASRC[nallow] = e[1]; ADST[nallow] = e[2]; AWHY[nallow] = e[3]; next }
$1 == "I" { check($2); next }
function rel(p) { sub(/^engine\/SourceCode\//, "", p); return p }
function dir(p) { sub(/\/[^\/]*$/, "", p); return p }
# The file an include names: from engine/SourceCode, beside the includer, or
# from engine/Platform; empty for a header outside the tree.
function resolve(from, name,   c) {
  c = "engine/SourceCode/" name; if (c in FILE) return c
  c = dir(from) "/" name; while (c ~ /\/[^\/.]+\/\.\.\//) sub(/\/[^\/.]+\/\.\.\//, "/", c); if (c in FILE) return c
  c = "engine/Platform/" name; if (c in FILE) return c
  return ""
}
# LAYER and UNIT (the folder a rule speaks of) of a file.
function place(p,   r, a) {
  if (p ~ /^engine\/Platform\//) { LAYER = "boot"; UNIT = "Platform"; return }
  r = rel(p); split(r, a, "/")
  if (r in SERVICE) { LAYER = "core"; UNIT = "service"; return }
  if (a[1] == "Global" || a[1] == "Macros" || a[1] == "CoreClasses" || a[1] == "Libraries") { LAYER = "core"; UNIT = a[1]; return }
  if (a[1] == "Classes" && a[2] == "Root") { LAYER = "core"; UNIT = "Classes/Root"; return }
  if (a[1] == "Managers") { LAYER = (a[2] == "Game") ? "game" : "manager"; UNIT = "Managers/" a[2]; return }
  if (a[1] == "Player") { LAYER = "game"; UNIT = "Player"; return }
  if (a[1] == "Classes" && a[2] != "World") { LAYER = "game"; UNIT = "Classes/" a[2]; return }
  if (a[1] == "Classes") { LAYER = (a[3] in MENU) ? "menu" : "level"; UNIT = a[3]; return }
  LAYER = "boot"; UNIT = a[1]
}
function builtOn(kind, other,   todo, seen, n, k, i, parts, m) {
  n = 1; todo[1] = kind
  for (k = 1; k <= n; k++) {
    m = split(BUILDS[todo[k]], parts, " ")
    for (i = 1; i <= m; i++) if (!(parts[i] in seen)) { seen[parts[i]] = 1; todo[++n] = parts[i] }
  }
  return other in seen
}
function anyGlob(text, patterns,   n, i, p) {
  n = split(patterns, p, " ")
  for (i = 1; i <= n; i++) if (glob(text, p[i])) return 1
  return 0
}
function glob(text, pattern) { gsub(/\./, "\\.", pattern); gsub(/\*/, ".*", pattern); return text ~ ("^" pattern "$") }
function check(line,   from, lineno, name, to, fl, fu, tl, tu, isHeader, i, ok, isUp) {
  from = line; sub(/:.*/, "", from)
  lineno = line; sub(/^[^:]*:/, "", lineno); sub(/:.*/, "", lineno)
  name = line; sub(/^[^:]*:[^:]*:[^"<]*["<]/, "", name); sub(/[">].*/, "", name)
  to = resolve(from, name)
  if (to == "" || to == from) return
  place(from); fl = LAYER; fu = UNIT
  place(to); tl = LAYER; tu = UNIT
  if (fu == tu) return
  isHeader = (from ~ /\.h$/)
  isUp = RANK[tl] > RANK[fl] || (fl == "level" && tl == "level" && !builtOn(fu, tu))
  if (!isUp) return
  up++
  # The one way up: a source of a game object or a level kind may include a
  # level kind or a menu (the running level is one of them) to reach the
  # running level through its Fetch and statics.
  if (!isHeader && (fl == "game" || fl == "level" || fl == "boot") && (tl == "menu" || tl == "level")) { upLevel++; return }
  for (i = 1; i <= nallow; i++)
    if (glob(rel(from), ASRC[i]) && anyGlob(rel(to), ADST[i])) { USED[i] = 1; upAllowed++; return }
  bad++
  if (mode == "check")
    printf "%s:%s: %s (%s) includes %s (%s) against the layering rule (docs/layering.md)\n", from, lineno, fu, fl, rel(to), tl
}
END {
  if (mode == "arrows") {
    printf "%d includes run up the layers: %d reach the running level, %d allowed exceptions, %d against the rule\n", up, upLevel, upAllowed, bad
    exit 0
  }
  for (i = 1; i <= nallow; i++)
    if (!(i in USED)) { printf "allowed exception no longer used, remove it: %s -> %s\n", ASRC[i], ADST[i]; stale++ }
  if (bad || stale) { printf "%d includes against the layering rule, %d unused exceptions\n", bad, stale; exit 1 }
  printf "layering: every include keeps to the rule (%d allowed exceptions in use)\n", upAllowed
}'
