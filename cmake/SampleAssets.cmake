# The sample game's data, made at build time by our tools (tools/) from the
# sources under assets/. Everything lands under build/generated, which the
# staging step copies over the sample folder.
set(QUILL_GENERATED_DATA ${CMAKE_BINARY_DIR}/generated/Data)
set(QUILL_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

# The sample game's sounds.
set(QUILL_GENERATED_AUDIO ${QUILL_GENERATED_DATA}/Audio)
add_custom_command(
  OUTPUT ${QUILL_GENERATED_AUDIO}/Title.ogg ${QUILL_GENERATED_AUDIO}/Blip.wav
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_AUDIO}
  COMMAND soundgen title ${QUILL_GENERATED_AUDIO}/Title.ogg
  COMMAND soundgen blip ${QUILL_GENERATED_AUDIO}/Blip.wav
  DEPENDS soundgen
  COMMENT "Making the sample game's sounds")
add_custom_target(sample_audio DEPENDS ${QUILL_GENERATED_AUDIO}/Title.ogg ${QUILL_GENERATED_AUDIO}/Blip.wav)

# Glyph sheets of the sample game's two bitmap fonts and their width scripts,
# made from DejaVuSans; the sheets are packed into an archive the sample's
# startup script loads.
set(QUILL_FONT_SHEETS ${CMAKE_BINARY_DIR}/fontsheets)
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/UIFonts.alf ${QUILL_GENERATED_DATA}/Graphics/UIFontSmall.lua
         ${QUILL_GENERATED_DATA}/Graphics/UIFontVSmall.lua
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_FONT_SHEETS} ${QUILL_GENERATED_DATA}/Graphics
  COMMAND fontsheet ${QUILL_FONT_SOURCE} 16 ${QUILL_FONT_SHEETS}/UIFontSmall.png ${QUILL_GENERATED_DATA}/Graphics/UIFontSmall.lua
  COMMAND fontsheet ${QUILL_FONT_SOURCE} 11 ${QUILL_FONT_SHEETS}/UIFontVSmall.png ${QUILL_GENERATED_DATA}/Graphics/UIFontVSmall.lua
  COMMAND lumpbuild ${QUILL_GENERATED_DATA}/UIFonts.alf
          image UIFontSmall ${QUILL_FONT_SHEETS}/UIFontSmall.png raw
          image UIFontVSmall ${QUILL_FONT_SHEETS}/UIFontVSmall.png raw
  DEPENDS fontsheet lumpbuild
  COMMENT "Making the sample game's bitmap font sheets")
add_custom_target(sample_fonts DEPENDS ${QUILL_GENERATED_DATA}/UIFonts.alf
  ${QUILL_GENERATED_DATA}/Graphics/UIFontSmall.lua ${QUILL_GENERATED_DATA}/Graphics/UIFontVSmall.lua)

# The sample game's data archive, built from sources with our lump tool.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/SampleData.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND lumpbuild ${QUILL_GENERATED_DATA}/SampleData.alf lua Greeting ${CMAKE_SOURCE_DIR}/assets/SampleData/Greeting.lua
  DEPENDS lumpbuild ${CMAKE_SOURCE_DIR}/assets/SampleData/Greeting.lua
  COMMENT "Building the sample game's data archive")
add_custom_target(sample_data DEPENDS ${QUILL_GENERATED_DATA}/SampleData.alf)

# The sample game's interface archives: the loading screen's images and the
# UI system archive (window icon, card border, arrows, menu background) and the
# gallery's pictures, drawn and packed.
set(QUILL_IMAGEGEN_DIR ${CMAKE_BINARY_DIR}/imagegen)
set(QUILL_GALLERY_IMAGES GalleryMeadow GalleryNight GalleryLanterns GalleryHarbour GalleryOrchard GalleryDunes
    GalleryPanorama)
# The walker's walk cycle: four frames for each of its four facings; the
# villager's and the field slime's likewise.
set(QUILL_WALKER_ITEMS "")
set(QUILL_WALKER_IMAGES "")
foreach(facing N E S W)
  foreach(frame 0 1 2 3)
    list(APPEND QUILL_WALKER_IMAGES SampleWalker${facing}${frame} SampleVillager${facing}${frame}
         SampleSlime${facing}${frame})
    list(APPEND QUILL_WALKER_ITEMS image Walker${facing}${frame} ${QUILL_IMAGEGEN_DIR}/SampleWalker${facing}${frame}.png raw
         image Villager${facing}${frame} ${QUILL_IMAGEGEN_DIR}/SampleVillager${facing}${frame}.png raw
         image Slime${facing}${frame} ${QUILL_IMAGEGEN_DIR}/SampleSlime${facing}${frame}.png raw)
  endforeach()
endforeach()
# The meadow's objects: the campfire (unlit, two lit frames), the chest and the
# shop stall's tile.
set(QUILL_OBJECT_IMAGES SampleFire0 SampleFire1 SampleFire2 SampleChestC SampleChestO)
set(QUILL_MAP_IMAGES SampleMeadowTiles SampleMeadowStall ${QUILL_WALKER_IMAGES} SampleWhitePixel ${QUILL_OBJECT_IMAGES})
set(QUILL_UI_IMAGES Icon RezaravadRun ZarivRun LoadingOver LoadingUnder AnyKeyOver AnyKeyUnder CardBorder UpArrow DnArrow
    MenuBG ${QUILL_GALLERY_IMAGES} ${QUILL_MAP_IMAGES})
set(QUILL_UI_PNGS "")
foreach(img ${QUILL_UI_IMAGES})
  list(APPEND QUILL_UI_PNGS ${QUILL_IMAGEGEN_DIR}/${img}.png)
endforeach()
add_custom_command(
  OUTPUT ${QUILL_UI_PNGS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_IMAGEGEN_DIR}
  COMMAND imagegen ${QUILL_IMAGEGEN_DIR}
  DEPENDS imagegen
  COMMENT "Drawing the sample game's interface images")

# The PNGs a generator writes into dir, one per name, and the archive items
# that pack each of them raw under its name.
function(quill_raw_images dir names pngs_var items_var)
  set(pngs "")
  set(items "")
  foreach(img ${names})
    list(APPEND pngs ${dir}/${img}.png)
    list(APPEND items image ${img} ${dir}/${img}.png raw)
  endforeach()
  set(${pngs_var} ${pngs} PARENT_SCOPE)
  set(${items_var} ${items} PARENT_SCOPE)
endfunction()

# The text-entry widget's keyboard and its lit keys, drawn from the widget's
# own key rectangles with the sample's interface font.
# With them, the key caps that hints show beside their words ("[IMG0] Accept").
set(QUILL_KEYBOARD_PNGS ${QUILL_IMAGEGEN_DIR}/StringBase.png ${QUILL_IMAGEGEN_DIR}/StringPressed.png)
set(QUILL_KEYCAPS KeyZ KeyX KeyQ KeyE KeySpace)
quill_raw_images(${QUILL_IMAGEGEN_DIR} "${QUILL_KEYCAPS}" QUILL_KEYCAP_PNGS QUILL_KEYCAP_ITEMS)
add_custom_command(
  OUTPUT ${QUILL_KEYBOARD_PNGS} ${QUILL_KEYCAP_PNGS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_IMAGEGEN_DIR}
  COMMAND keyboardgen ${QUILL_FONT_SOURCE} ${QUILL_KEYBOARD_PNGS} ${QUILL_IMAGEGEN_DIR}
  DEPENDS keyboardgen
  COMMENT "Drawing the text entry's keyboard images and the hints' key caps")
set(QUILL_LOADING_ITEMS "")
foreach(img RezaravadRun ZarivRun AnyKeyOver AnyKeyUnder LoadingOver LoadingUnder)
  list(APPEND QUILL_LOADING_ITEMS image ${img} ${QUILL_IMAGEGEN_DIR}/${img}.png raw)
endforeach()
set(QUILL_GALLERY_ITEMS "")
foreach(img ${QUILL_GALLERY_IMAGES})
  list(APPEND QUILL_GALLERY_ITEMS image ${img} ${QUILL_IMAGEGEN_DIR}/${img}.png dxt1)
endforeach()
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/Loading.alf ${QUILL_GENERATED_DATA}/UISystem.alf ${QUILL_GENERATED_DATA}/Gallery.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND lumpbuild ${QUILL_GENERATED_DATA}/Loading.alf ${QUILL_LOADING_ITEMS}
  COMMAND lumpbuild ${QUILL_GENERATED_DATA}/UISystem.alf image Icon ${QUILL_IMAGEGEN_DIR}/Icon.png raw
          image CardBorder ${QUILL_IMAGEGEN_DIR}/CardBorder.png raw
          image UpArrow ${QUILL_IMAGEGEN_DIR}/UpArrow.png raw
          image DnArrow ${QUILL_IMAGEGEN_DIR}/DnArrow.png raw
          image MenuBG ${QUILL_IMAGEGEN_DIR}/MenuBG.png dxt1
          image StringBase ${QUILL_IMAGEGEN_DIR}/StringBase.png raw
          image StringPressed ${QUILL_IMAGEGEN_DIR}/StringPressed.png raw
          ${QUILL_KEYCAP_ITEMS}
  COMMAND lumpbuild ${QUILL_GENERATED_DATA}/Gallery.alf ${QUILL_GALLERY_ITEMS}
  DEPENDS lumpbuild ${QUILL_UI_PNGS} ${QUILL_KEYBOARD_PNGS} ${QUILL_KEYCAP_PNGS}
  COMMENT "Packing the sample game's interface archives")

# The sample adventure's map folder archive, written by mapgen from the map's
# text description, and the walker's walk cycle and the level's white pixel, which
# the launch script loads.
set(QUILL_GENERATED_ADVENTURE ${QUILL_GENERATED_DATA}/Adventure)
set(QUILL_SAMPLE_MAP ${QUILL_GENERATED_ADVENTURE}/Maps/SampleMeadow/MapData.alf)
add_custom_command(
  OUTPUT ${QUILL_SAMPLE_MAP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_ADVENTURE}/Maps/SampleMeadow
  COMMAND mapgen ${CMAKE_SOURCE_DIR}/assets/Maps/SampleMeadow/map.txt ${QUILL_IMAGEGEN_DIR} ${QUILL_SAMPLE_MAP}
  DEPENDS mapgen ${CMAKE_SOURCE_DIR}/assets/Maps/SampleMeadow/map.txt ${QUILL_IMAGEGEN_DIR}/SampleMeadowTiles.png
          ${QUILL_IMAGEGEN_DIR}/SampleMeadowStall.png
  COMMENT "Building the sample adventure's map")
add_custom_command(
  OUTPUT ${QUILL_GENERATED_ADVENTURE}/Sprites.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_ADVENTURE}
  COMMAND lumpbuild ${QUILL_GENERATED_ADVENTURE}/Sprites.alf
          ${QUILL_WALKER_ITEMS}
          image WhitePixel ${QUILL_IMAGEGEN_DIR}/SampleWhitePixel.png raw
          image FireUnlit ${QUILL_IMAGEGEN_DIR}/SampleFire0.png raw
          image FireLit0 ${QUILL_IMAGEGEN_DIR}/SampleFire1.png raw
          image FireLit1 ${QUILL_IMAGEGEN_DIR}/SampleFire2.png raw
          image ChestC ${QUILL_IMAGEGEN_DIR}/SampleChestC.png raw
          image ChestO ${QUILL_IMAGEGEN_DIR}/SampleChestO.png raw
  DEPENDS lumpbuild ${QUILL_UI_PNGS}
  COMMENT "Packing the sample adventure's sprites")
add_custom_target(sample_ui DEPENDS ${QUILL_GENERATED_DATA}/Loading.alf ${QUILL_GENERATED_DATA}/UISystem.alf
  ${QUILL_GENERATED_DATA}/Gallery.alf ${QUILL_SAMPLE_MAP} ${QUILL_GENERATED_ADVENTURE}/Sprites.alf)

# The sample battle: its cast (portraits, turn icons, ability icons, the
# attack's slash) drawn by
# battlecast and packed into the adventure's Combat.alf, and its sounds and
# music made by soundgen.
set(QUILL_BATTLE_DIR ${CMAKE_BINARY_DIR}/battlecast)
set(QUILL_BATTLE_IMAGES PortraitWalker PortraitCompanion PortraitSlime TurnWalker TurnCompanion TurnSlime
    IconAttack IconGiveUp Slash0 Slash1 Slash2 Slash3)
quill_raw_images(${QUILL_BATTLE_DIR} "${QUILL_BATTLE_IMAGES}" QUILL_BATTLE_PNGS QUILL_BATTLE_ITEMS)
set(QUILL_BATTLE_SOUNDS ${QUILL_GENERATED_AUDIO}/Battle.ogg ${QUILL_GENERATED_AUDIO}/Victory.ogg
    ${QUILL_GENERATED_AUDIO}/Hit.wav ${QUILL_GENERATED_AUDIO}/Pop.wav ${QUILL_GENERATED_AUDIO}/Buzz.wav)
add_custom_command(
  OUTPUT ${QUILL_BATTLE_PNGS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_BATTLE_DIR}
  COMMAND battlecast ${QUILL_BATTLE_DIR}
  DEPENDS battlecast
  COMMENT "Drawing the sample battle's cast")
add_custom_command(
  OUTPUT ${QUILL_GENERATED_ADVENTURE}/Combat.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_ADVENTURE}
  COMMAND lumpbuild ${QUILL_GENERATED_ADVENTURE}/Combat.alf ${QUILL_BATTLE_ITEMS}
  DEPENDS lumpbuild ${QUILL_BATTLE_PNGS}
  COMMENT "Packing the sample battle's cast")
add_custom_command(
  OUTPUT ${QUILL_BATTLE_SOUNDS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_AUDIO}
  COMMAND soundgen battle ${QUILL_GENERATED_AUDIO}/Battle.ogg
  COMMAND soundgen victory ${QUILL_GENERATED_AUDIO}/Victory.ogg
  COMMAND soundgen hit ${QUILL_GENERATED_AUDIO}/Hit.wav
  COMMAND soundgen pop ${QUILL_GENERATED_AUDIO}/Pop.wav
  COMMAND soundgen buzz ${QUILL_GENERATED_AUDIO}/Buzz.wav
  DEPENDS soundgen
  COMMENT "Making the sample battle's sounds")
add_custom_target(sample_battle DEPENDS ${QUILL_GENERATED_ADVENTURE}/Combat.alf ${QUILL_BATTLE_SOUNDS})

# Staging waits for the generated sample files through these targets.
set(QUILL_SAMPLE_ASSET_TARGETS sample_audio sample_data sample_ui sample_fonts sample_battle)

# The minimal example game's archives: the title menu's frame and arrows and
# the picture behind it, and the loading screen's six images, drawn by
# imagegen and packed here; its bitmap font sheets and their width scripts are
# the sample's.
set(QUILL_GENERATED_MINIMAL ${CMAKE_BINARY_DIR}/generated-minimal/Data)
add_custom_command(
  OUTPUT ${QUILL_GENERATED_MINIMAL}/Minimal.alf ${QUILL_GENERATED_MINIMAL}/Loading.alf
         ${QUILL_GENERATED_MINIMAL}/UIFonts.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_MINIMAL}/Graphics
  COMMAND lumpbuild ${QUILL_GENERATED_MINIMAL}/Minimal.alf
          image CardBorder ${QUILL_IMAGEGEN_DIR}/CardBorder.png raw
          image UpArrow ${QUILL_IMAGEGEN_DIR}/UpArrow.png raw
          image DnArrow ${QUILL_IMAGEGEN_DIR}/DnArrow.png raw
          image Backdrop ${QUILL_IMAGEGEN_DIR}/MenuBG.png dxt1
  COMMAND lumpbuild ${QUILL_GENERATED_MINIMAL}/Loading.alf ${QUILL_LOADING_ITEMS}
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILL_GENERATED_DATA}/UIFonts.alf ${QUILL_GENERATED_MINIMAL}/UIFonts.alf
  COMMAND ${CMAKE_COMMAND} -E copy ${QUILL_GENERATED_DATA}/Graphics/UIFontSmall.lua
          ${QUILL_GENERATED_DATA}/Graphics/UIFontVSmall.lua ${QUILL_GENERATED_MINIMAL}/Graphics/
  DEPENDS lumpbuild ${QUILL_UI_PNGS} ${QUILL_GENERATED_DATA}/UIFonts.alf
  COMMENT "Packing the minimal example game's archive")
add_custom_target(minimal_data DEPENDS ${QUILL_GENERATED_MINIMAL}/Minimal.alf ${QUILL_GENERATED_MINIMAL}/Loading.alf
  ${QUILL_GENERATED_MINIMAL}/UIFonts.alf)
add_dependencies(minimal_data sample_fonts)

# The battle screen's interface images (frames, bars, cards, icons), drawn
# and packed by combatuigen; the sample's startup script registers them.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/CombatUI.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND combatuigen ${QUILL_GENERATED_DATA}/CombatUI.alf
  DEPENDS combatuigen
  COMMENT "Drawing the sample game's battle interface")
add_custom_target(sample_combat_ui DEPENDS ${QUILL_GENERATED_DATA}/CombatUI.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_combat_ui)

# The pause menu's ring, quit dialog, options and status pieces, drawn and
# packed by menuuigen; the sample's menu script registers them.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/MenuUI.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND menuuigen ${QUILL_GENERATED_DATA}/MenuUI.alf
  DEPENDS menuuigen
  COMMENT "Drawing the sample game's pause menu")
add_custom_target(sample_menu_ui DEPENDS ${QUILL_GENERATED_DATA}/MenuUI.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_menu_ui)

# The meadow's picture on the pause menu's map screen, drawn by mapscreengen
# from the meadow's map description; the meadow's map script registers it.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/MapScreen.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND mapscreengen ${CMAKE_SOURCE_DIR}/assets/Maps/SampleMeadow/map.txt ${QUILL_GENERATED_DATA}/MapScreen.alf
  DEPENDS mapscreengen ${CMAKE_SOURCE_DIR}/assets/Maps/SampleMeadow/map.txt
  COMMENT "Drawing the sample meadow's map screen picture")
add_custom_target(sample_map_screen DEPENDS ${QUILL_GENERATED_DATA}/MapScreen.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_map_screen)

# The campfire menu's and save-file selection's pieces, drawn and packed by
# campfireuigen; the sample's campfire script registers them.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/CampfireUI.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND campfireuigen ${QUILL_GENERATED_DATA}/CampfireUI.alf
  DEPENDS campfireuigen
  COMMENT "Drawing the sample game's campfire menu")
add_custom_target(sample_campfire_ui DEPENDS ${QUILL_GENERATED_DATA}/CampfireUI.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_campfire_ui)

# The short visual novel's images, drawn and packed by noveluigen, and its
# five fonts: the novel's scripts load them from its own "Datafiles" folder,
# so copies of the DejaVu faces go there under the names it asks for.
set(QUILL_GENERATED_NOVEL ${QUILL_GENERATED_DATA}/Scripts/Novel/Datafiles)
set(QUILL_NOVEL_FONTS ${QUILL_GENERATED_NOVEL}/Swagger.ttf ${QUILL_GENERATED_NOVEL}/DyslexicMono.otf
    ${QUILL_GENERATED_NOVEL}/Oxygen-Regular.ttf)
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/NovelUI.alf ${QUILL_NOVEL_FONTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_NOVEL}
  COMMAND noveluigen ${QUILL_GENERATED_DATA}/NovelUI.alf
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf ${QUILL_GENERATED_NOVEL}/Swagger.ttf
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ${QUILL_GENERATED_NOVEL}/DyslexicMono.otf
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf ${QUILL_GENERATED_NOVEL}/Oxygen-Regular.ttf
  DEPENDS noveluigen
  COMMENT "Drawing the sample's short visual novel")
add_custom_target(sample_novel DEPENDS ${QUILL_GENERATED_DATA}/NovelUI.alf ${QUILL_NOVEL_FONTS})
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_novel)
# The short visual novel's load menu, settings panel, gallery and disclaimer,
# drawn and packed by novelmenusgen, which writes the disclaimer's words in the
# story's own bold face; the novel's menu script registers them.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/NovelMenus.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND novelmenusgen /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf ${QUILL_GENERATED_DATA}/NovelMenus.alf
  DEPENDS novelmenusgen
  COMMENT "Drawing the short visual novel's load menu and settings panel")
add_custom_target(sample_novel_menus DEPENDS ${QUILL_GENERATED_DATA}/NovelMenus.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_novel_menus)
# The short visual novel's fifteen investigation images (the strip's icons,
# the close-up's frame, the timer bar and the talking view's pieces), drawn
# and packed by novelinvestigationgen; the novel's opening script loads them
# with its other images.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/NovelInvestigation.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND novelinvestigationgen ${QUILL_GENERATED_DATA}/NovelInvestigation.alf
  DEPENDS novelinvestigationgen
  COMMENT "Drawing the short visual novel's investigation images")
add_custom_target(sample_novel_investigation DEPENDS ${QUILL_GENERATED_DATA}/NovelInvestigation.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_novel_investigation)
# The world dialogue box's pieces (box, name panel, the decisions' border
# card), drawn and packed by dialogueuigen; the sample's dialogue script
# registers them.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/DialogueUI.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND dialogueuigen ${QUILL_GENERATED_DATA}/DialogueUI.alf
  DEPENDS dialogueuigen
  COMMENT "Drawing the sample game's dialogue box")
add_custom_target(sample_dialogue_ui DEPENDS ${QUILL_GENERATED_DATA}/DialogueUI.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_dialogue_ui)
# The dialogue portraits (the meadow villager's emotions), drawn and packed by
# portraitgen; the villager's portrait script registers them.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/Portraits.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND portraitgen ${QUILL_GENERATED_DATA}/Portraits.alf
  DEPENDS portraitgen
  COMMENT "Drawing the sample game's dialogue portraits")
add_custom_target(sample_portraits DEPENDS ${QUILL_GENERATED_DATA}/Portraits.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_portraits)

# The pictures of the campfire's chat, warp, relive and costume lists, drawn
# and packed by campfireservicesgen; the sample's campfire services script
# registers them.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/CampfireServices.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND campfireservicesgen ${QUILL_GENERATED_DATA}/CampfireServices.alf
  DEPENDS campfireservicesgen
  COMMENT "Drawing the sample campfire's service pictures")
add_custom_target(sample_campfire_services DEPENDS ${QUILL_GENERATED_DATA}/CampfireServices.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_campfire_services)
# The pause menu's item, equipment, gem socket, shop, skills and doctor bag
# screens, the campfire's list pieces, map pins and four service icons, the
# statistic icons the battle screen has no picture for and the sample's item
# icons, drawn and packed by menuartgen; the sample's menu art script
# registers them.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/MenuArt.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND menuartgen ${QUILL_GENERATED_DATA}/MenuArt.alf
  DEPENDS menuartgen
  COMMENT "Drawing the sample game's menu screens")
add_custom_target(sample_menu_art DEPENDS ${QUILL_GENERATED_DATA}/MenuArt.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_menu_art)

# The room adventure's navigation pad, map symbols and stair arrows, drawn and
# packed by roommapgen; the adventure's map art script registers them.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/RoomMap.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND roommapgen ${QUILL_GENERATED_DATA}/RoomMap.alf
  DEPENDS roommapgen
  COMMENT "Drawing the room adventure's map pieces")
add_custom_target(sample_room_map DEPENDS ${QUILL_GENERATED_DATA}/RoomMap.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_room_map)

# The text adventure's page in its two looks, its text mask and navigation
# pad, drawn and packed by textadventuregen; the adventure's opening script
# registers them.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/TextAdventure.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND textadventuregen ${QUILL_GENERATED_DATA}/TextAdventure.alf
  DEPENDS textadventuregen
  COMMENT "Drawing the text adventure's page")
add_custom_target(sample_text_adventure DEPENDS ${QUILL_GENERATED_DATA}/TextAdventure.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_text_adventure)

# The text adventure's two battles: the typing battle's word frame and gull,
# the word-card battle's ghost, cards, icons, buttons, bars and shields,
# drawn and packed by textbattlegen; the battles' music and sounds beside the
# other battle's, made by soundgen.
set(QUILL_TEXT_BATTLE_SOUNDS ${QUILL_GENERATED_AUDIO}/Lament.ogg ${QUILL_GENERATED_AUDIO}/Tick.wav)
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/TextBattle.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND textbattlegen ${QUILL_GENERATED_DATA}/TextBattle.alf
  DEPENDS textbattlegen
  COMMENT "Drawing the text adventure's battles")
add_custom_command(
  OUTPUT ${QUILL_TEXT_BATTLE_SOUNDS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_AUDIO}
  COMMAND soundgen lament ${QUILL_GENERATED_AUDIO}/Lament.ogg
  COMMAND soundgen tick ${QUILL_GENERATED_AUDIO}/Tick.wav
  DEPENDS soundgen
  COMMENT "Making the text adventure's battle sounds")
add_custom_target(sample_text_battle DEPENDS ${QUILL_GENERATED_DATA}/TextBattle.alf ${QUILL_TEXT_BATTLE_SOUNDS})
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_text_battle)

# The text adventure's world: textworldgen draws the floors' tileset, the
# automap's tiles and window mask and the options screen (packed into
# TextWorld.alf); mapgen turns each floor's description into the floor
# archive the adventure's map builder reads.
set(QUILL_TEXTWORLD_DIR ${CMAKE_BINARY_DIR}/textworld)
set(QUILL_TEXTWORLD_FLOORS ${QUILL_GENERATED_DATA}/TextAdventure)
add_custom_command(
  OUTPUT ${QUILL_TEXTWORLD_DIR}/TextWorldTiles.png ${QUILL_GENERATED_DATA}/TextWorld.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_TEXTWORLD_DIR} ${QUILL_GENERATED_DATA}
  COMMAND textworldgen ${QUILL_FONT_SOURCE} ${QUILL_TEXTWORLD_DIR}/TextWorldTiles.png ${QUILL_GENERATED_DATA}/TextWorld.alf
  DEPENDS textworldgen
  COMMENT "Drawing the text adventure's world tiles and options screen")
set(QUILL_TEXTWORLD_ARCHIVES "")
foreach(floor Floor0 Floor1)
  add_custom_command(
    OUTPUT ${QUILL_TEXTWORLD_FLOORS}/${floor}.alf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_TEXTWORLD_FLOORS}
    COMMAND mapgen ${CMAKE_SOURCE_DIR}/assets/TextAdventure/${floor}.txt ${QUILL_TEXTWORLD_DIR}
            ${QUILL_TEXTWORLD_FLOORS}/${floor}.alf
    DEPENDS mapgen ${CMAKE_SOURCE_DIR}/assets/TextAdventure/${floor}.txt ${QUILL_TEXTWORLD_DIR}/TextWorldTiles.png
    COMMENT "Building the text adventure's floor ${floor}")
  list(APPEND QUILL_TEXTWORLD_ARCHIVES ${QUILL_TEXTWORLD_FLOORS}/${floor}.alf)
endforeach()
add_custom_target(sample_text_world DEPENDS ${QUILL_GENERATED_DATA}/TextWorld.alf ${QUILL_TEXTWORLD_ARCHIVES})
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_text_world)

# The imp the room adventure's player can summon from the corrupter menu (its
# list icon and portrait) and the shade form's picture for the Transform page,
# drawn and packed by corruptergen.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/Corrupter.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND corruptergen ${QUILL_GENERATED_DATA}/Corrupter.alf
  DEPENDS corruptergen
  COMMENT "Drawing the room adventure's imp and shade form")
add_custom_target(sample_corrupter DEPENDS ${QUILL_GENERATED_DATA}/Corrupter.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_corrupter)

# The visual novel's two skeletal characters, Bramble and Juniper: a folder
# each under Data/Skeletons (atlas page, "skeleton.atlas", "skeleton.json")
# and the pages packed for the data library; tools/skelgen/skelgen.cpp says
# what each holds.
set(QUILL_SKELETON_FILES ${QUILL_GENERATED_DATA}/Skeletons/Skeletons.alf)
foreach(character Bramble Juniper)
  foreach(file skeleton.png skeleton.atlas skeleton.json)
    list(APPEND QUILL_SKELETON_FILES ${QUILL_GENERATED_DATA}/Skeletons/${character}/${file})
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${QUILL_SKELETON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND skelgen ${QUILL_GENERATED_DATA}
  DEPENDS skelgen
  COMMENT "Drawing the sample game's skeletal characters")
add_custom_target(sample_skeletons DEPENDS ${QUILL_SKELETON_FILES})
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_skeletons)

# The transform screen's comparison panel and the pictures of the party member
# and its forms, drawn and packed by formsuigen; the sample's forms script
# registers them.
add_custom_command(
  OUTPUT ${QUILL_GENERATED_DATA}/FormsUI.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_DATA}
  COMMAND formsuigen ${QUILL_GENERATED_DATA}/FormsUI.alf
  DEPENDS formsuigen
  COMMENT "Drawing the sample game's transform screen")
add_custom_target(sample_forms_ui DEPENDS ${QUILL_GENERATED_DATA}/FormsUI.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_forms_ui)

# The first-person level's map (a PWAD with its palette, textures, flats and
# one UDMF map), its zone-node file and the archive of the warden's picture,
# written by fpmapgen; the level's launch script reads them from
# Data/FirstPerson.
set(QUILL_GENERATED_FIRST_PERSON ${QUILL_GENERATED_DATA}/FirstPerson)
add_custom_command(
  OUTPUT ${QUILL_GENERATED_FIRST_PERSON}/FirstPerson.wad ${QUILL_GENERATED_FIRST_PERSON}/FirstPerson.nodes
         ${QUILL_GENERATED_FIRST_PERSON}/FirstPersonArt.alf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_GENERATED_FIRST_PERSON}
  COMMAND fpmapgen ${QUILL_GENERATED_FIRST_PERSON}
  DEPENDS fpmapgen
  COMMENT "Building the first-person level's map and zone nodes")
add_custom_target(sample_first_person DEPENDS ${QUILL_GENERATED_FIRST_PERSON}/FirstPerson.wad
  ${QUILL_GENERATED_FIRST_PERSON}/FirstPerson.nodes ${QUILL_GENERATED_FIRST_PERSON}/FirstPersonArt.alf)
list(APPEND QUILL_SAMPLE_ASSET_TARGETS sample_first_person)
