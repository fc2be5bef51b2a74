#!/usr/bin/env bash
# Fails with one line per engine function (engine/SourceCode and
# engine/Platform, .cpp, .h and .inc) longer than 100 lines, counted from the
# line of its signature to its closing brace: a longer one is folded into
# named steps. A function body is a brace on a line of its own under a
# signature at the same indent (the layout of .clang-format), closed by the
# next brace alone on a line at that indent; a signature names a function
# (name and parameter list), not a type, a namespace or a control statement.
#
#   check_function_length.sh [--list] <root>
#
# With --list it prints every function over the limit with its length,
# longest first, and passes.
set -euo pipefail
mode=check
if [ "${1:-}" = "--list" ]; then
  mode=list
  shift
fi
root=${1:?usage: check_function_length.sh [--list] <root>}
cd "$root"
[ -d engine/SourceCode ] || { echo "check_function_length: no engine/SourceCode under $root" >&2; exit 2; }
LIMIT=100

# The functions over the limit today, each a file and the function's name as
# its signature spells it. An entry whose function is no longer over the
# limit (or is gone) fails the check, so the list only shrinks.
ALLOWED=$(cat <<'LIST'
engine/Platform/Standins/Skeleton/Atlas.cpp|Atlas::Parse
engine/SourceCode/Classes/Debug/BuildPackage.cpp|BuildPackage::ExecuteCommand
engine/SourceCode/Classes/Entities/Actor/Actor.cpp|Actor::HandleTurnUpdate
engine/SourceCode/Classes/Entities/TilemapActor/TilemapActorEnemy.cpp|TilemapActor::UpdateEnemyMode
engine/SourceCode/Classes/Entities/TilemapActor/TilemapActorMovement.cpp|TilemapActor::HandleMovement
engine/SourceCode/Classes/Entities/TilemapActor/TilemapActorRender.cpp|TilemapActor::Render
engine/SourceCode/Classes/Events/ActorEvent.cpp|ActorEvent::Update
engine/SourceCode/Classes/GUI/AdventureMenu/AdventureMenuEquip.cpp|AdventureMenu::RenderEquipMenu
engine/SourceCode/Classes/GUI/AdventureMenu/AdventureMenuShop.cpp|AdventureMenu::UpdateShopMenu
engine/SourceCode/Classes/GUI/AdventureMenu/AdventureMenuStatus.cpp|AdventureMenu::RenderStatusMenu
engine/SourceCode/Classes/GUI/Dialogue/VelvetchimeDialogueTags.cpp|VelvetchimeDialogue::HandleBuiltInTag
engine/SourceCode/Classes/GUI/Dialogue/WorldDialogueMarkup.cpp|WorldDialogue::HandleSpecial
engine/SourceCode/Classes/Minigames/KPop/KPopDanceGame.cpp|KPopDanceGame::Update
engine/SourceCode/Classes/World/AdventureLevel/AdventureLevelTransition.cpp|AdventureLevel::HandleTransition
engine/SourceCode/Classes/World/AdventureLevel/RayCollisionEngine.cpp|RayCollisionEngine::MergeLines
engine/SourceCode/Classes/World/AdventureLevelGenerator/AdventureLevelGeneratorPlacement.cpp|AdventureLevelGenerator::PlaceExits
engine/SourceCode/Classes/World/AdventureLevelGenerator/AdventureLevelGeneratorTextures.cpp|AdventureLevelGenerator::EdgeFloors
engine/SourceCode/Classes/World/AdventureLevelGenerator/AdventureLevelGeneratorViewer.cpp|AdventureLevelGenerator::Update
engine/SourceCode/Classes/World/BlueSphereLevel/BlueSphereLevel.cpp|BlueSphereLevel::UpdateMovement
engine/SourceCode/Classes/World/BlueSphereLevel/BlueSphereLevelFile.cpp|BlueSphereLevel::ReadFromFile
engine/SourceCode/Classes/World/BlueSphereLevel/BlueSphereLevelRender.cpp|BlueSphereLevel::RenderGlobe
engine/SourceCode/Classes/World/FlexMenu/FlexMenu.cpp|FlexMenu::Update
engine/SourceCode/Classes/World/TextLevel/TypingCombat/TypingCombat.cpp|TypingCombat::Update
engine/SourceCode/Classes/World/TextLevel/WordCombat/WordCombatRender.cpp|WordCombat::Render
engine/SourceCode/Classes/World/TextLevel/WordCombat/WordCombatUpdate.cpp|WordCombat::Update
engine/SourceCode/Classes/World/VisualLevel/VisualLevel.cpp|VisualLevel::AutoMoveTo
engine/SourceCode/Classes/World/VisualLevel/VisualLevel.cpp|VisualLevel::Update
engine/SourceCode/Classes/World/VisualLevel/VisualLevelPanes.cpp|VisualLevel::RenderAltCharacterPane
engine/SourceCode/Classes/World/WADFile/AdvancedClasses/WorldPolygon.cpp|WorldLight::CastersNear
engine/SourceCode/Classes/World/WADFile/WADFile.cpp|WADFile::ParseBlock
engine/SourceCode/Classes/World/WADFile/WADFileCollision.cpp|WADFile::PrecacheWalls
engine/SourceCode/Classes/World/WADFile/WADFileSight.cpp|WADFile::BuildSight
engine/SourceCode/Classes/World/WADFile/WADFileSight.cpp|WADFile::BuildSightTree
engine/SourceCode/Classes/World/WADFile/WADFileSight.cpp|WADFile::FindLeakingLeaves
engine/SourceCode/Classes/World/WADFile/WADFileTextures.cpp|WADFile::LoadWalls
engine/SourceCode/Classes/World/WADFile/WADFileUDMF.cpp|WADFile::ParseUDMF
engine/SourceCode/Classes/World/ZoneEditor/ZoneEditor.cpp|ZoneEditor::ExecuteCommand
engine/SourceCode/CoreClasses/Fonts/AmberFont.cpp|AmberFont::PrecacheData
engine/SourceCode/Libraries/PortableLuaState.cpp|PLSObject::Traverse
engine/SourceCode/Macros/Geometry.cpp|MeetSegments
engine/SourceCode/Managers/External/SaveManager.cpp|SaveManager::LoadFrom
engine/SourceCode/ZBoot/Startup.cpp|InitializeManagers
LIST
)

{
  printf '%s\n' "$ALLOWED" | sed '/^$/d; s/|/\t/; s/^/L\t/'
  find engine/SourceCode engine/Platform -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z |
    xargs -0 -r awk -v limit="$LIMIT" '
    FNR == 1 { n = 0; open = 0 }
    { text[++n] = $0 }
    # A brace alone on its line: the body of the function whose signature
    # stands above it at the same indent, if that signature names one.
    /^[[:space:]]*\{[[:space:]]*$/ {
      indent = $0; sub(/\{.*/, "", indent)
      start = signatureStart(n - 1, indent)
      if (start && (name = functionName(start, n - 1)) != "") { OPEN[++open] = n; OPENAT[open] = start; OPENNAME[open] = name; OPENINDENT[open] = indent }
      next
    }
    /^[[:space:]]*\}[[:space:]]*$/ && open {
      indent = $0; sub(/\}.*/, "", indent)
      if (indent == OPENINDENT[open]) {
        if (n - OPENAT[open] + 1 > limit) printf "F\t%s\t%d\t%s\t%d\n", FILENAME, OPENAT[open], OPENNAME[open], n - OPENAT[open] + 1
        open--
      }
    }
    # The first line of the signature ending at line last: that line and the
    # lines above it indented deeper (a parameter list or an initialiser list
    # running over several lines), up to the one at the brace indent.
    function signatureStart(last, indent,   i) {
      for (i = last; i > 0; i--) {
        if (text[i] ~ /^[[:space:]]*$/) return 0
        if (substr(text[i], 1, length(indent)) != indent) return 0
        if (substr(text[i], length(indent) + 1, 1) !~ /[[:space:]]/) return i
      }
      return 0
    }
    # The name a signature declares (the last name before its first
    # parenthesis), or "" when the lines open no function.
    function functionName(first, last,   sig, i, head) {
      sig = ""
      for (i = first; i <= last; i++) sig = sig " " text[i]
      sub(/\/\/.*/, "", sig)
      gsub(/__attribute__[[:space:]]*\(\([^()]*(\([^()]*\)[^()]*)*\)\)/, "", sig)
      if (sig ~ /^[[:space:]]*(if|for|while|switch|else|do|try|catch|case|default|namespace|class|struct|union|enum|extern)([^A-Za-z0-9_]|$)/) return ""
      if (sig ~ /^[[:space:]]*(template[[:space:]]*<.*>[[:space:]]*)?(class|struct|union)[[:space:]]/) return ""
      if (sig ~ /[=,;][[:space:]]*$/ || sig ~ /^[[:space:]]*#/ || index(sig, "(") == 0) return ""
      head = substr(sig, 1, index(sig, "(") - 1)
      if (head ~ /=/ || head ~ /[[:space:]]return[[:space:]]/) return ""
      sub(/[[:space:]]+$/, "", head)
      if (match(head, /(operator[^A-Za-z0-9_]*[^[:space:]]*|[A-Za-z_~][A-Za-z0-9_:<>,~]*)$/) == 0) return ""
      head = substr(head, RSTART)
      return head
    }'
} | awk -F'\t' -v mode="$mode" -v limit="$LIMIT" '
$1 == "L" { nallow++; AFILE[nallow] = $2; ANAME[nallow] = $3; next }
$1 == "F" {
  nlong++; LFILE[nlong] = $2; LLINE[nlong] = $3; LNAME[nlong] = $4; LLEN[nlong] = $5
  next
}
END {
  if (mode == "list") {
    for (i = 1; i <= nlong; i++) printf "%d\t%s:%d\t%s\n", LLEN[i], LFILE[i], LLINE[i], LNAME[i] | "sort -rn"
    close("sort -rn")
    printf "%d functions over %d lines\n", nlong, limit
    exit 0
  }
  for (i = 1; i <= nlong; i++) {
    allowed = 0
    for (j = 1; j <= nallow; j++)
      if (AFILE[j] == LFILE[i] && ANAME[j] == LNAME[i]) { USED[j] = 1; allowed = 1 }
    if (allowed) { inuse++; continue }
    bad++
    printf "%s:%d: %s is %d lines, over %d: fold it into named steps\n", LFILE[i], LLINE[i], LNAME[i], LLEN[i], limit
  }
  for (j = 1; j <= nallow; j++)
    if (!(j in USED)) { printf "allowed long function no longer over %d lines, remove it: %s %s\n", limit, AFILE[j], ANAME[j]; stale++ }
  if (bad || stale) { printf "%d functions over %d lines, %d unused exceptions\n", bad, limit, stale; exit 1 }
  printf "function length: none over %d lines but the %d allowed\n", limit, inuse
}'
