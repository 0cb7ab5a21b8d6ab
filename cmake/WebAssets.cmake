# The browser's packaged assets, in ${SPIN_ASSET_DIR}, packed into spinshot.data at link
# time: the authored files as they are, but sprites drawn to PNG at their catalogue size,
# sounds as Ogg Vorbis, and the CJK fonts cut down to what the language tables write. The
# helpers that list the sprites and make the sounds are the game's own code, built for node.
find_program(SPIN_NODE node REQUIRED)
find_program(SPIN_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(SPIN_OGGENC oggenc REQUIRED)
# Debian's python, which has Debian's fontTools.
set(SPIN_DEBIAN_PYTHON /usr/bin/python3)
set(SPIN_NODE_RUN ${SPIN_NODE} --no-experimental-fetch)
set(SPIN_WEB_SOURCES ${CMAKE_BINARY_DIR}/asset-sources)  # what is drawn or encoded from

set(SPIN_WEB_ASSET_OUTPUTS)
file(GLOB_RECURSE spin_authored CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
foreach(src IN LISTS spin_authored)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets ${src})
  if(rel MATCHES "\\.svg$")
    continue()
  endif()
  set(dst ${SPIN_ASSET_DIR}/${rel})
  add_custom_command(OUTPUT ${dst} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dst}
    DEPENDS ${src} VERBATIM)
  list(APPEND SPIN_WEB_ASSET_OUTPUTS ${dst})
endforeach()

# The flags, framed as for the desktop, into the folder the sprites are drawn from.
set(spin_packaged ${SPIN_ASSET_DIR})
set(SPIN_ASSET_DIR ${SPIN_WEB_SOURCES})
set(SPIN_ASSET_OUTPUTS)
include(${CMAKE_SOURCE_DIR}/cmake/assets/flags.cmake)
set(spin_flag_sources ${SPIN_ASSET_OUTPUTS})
set(SPIN_ASSET_DIR ${spin_packaged})

add_executable(spin_sprite_sizes ${CMAKE_SOURCE_DIR}/web/tools/sprite_sizes.cpp
  ${CMAKE_SOURCE_DIR}/game/art/SpriteCatalog.cpp)
spin_include_view(spin_sprite_sizes PRIVATE game platform)
target_link_options(spin_sprite_sizes PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
file(GLOB_RECURSE spin_sprite_svgs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/Sprites/*.svg)
set(spin_sprite_list ${CMAKE_BINARY_DIR}/sprite-sizes.txt)
set(spin_sprite_stamp ${CMAKE_BINARY_DIR}/sprites-drawn.stamp)
add_custom_command(OUTPUT ${spin_sprite_stamp}
  COMMAND ${SPIN_NODE_RUN} $<TARGET_FILE:spin_sprite_sizes> ${CMAKE_SOURCE_DIR}/assets/CountryCodes/cc.txt
    > ${spin_sprite_list}
  COMMAND ${SPIN_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/web/tools/draw_sprites.py ${spin_sprite_list}
    ${CMAKE_SOURCE_DIR}/assets ${SPIN_WEB_SOURCES} --out ${SPIN_ASSET_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${spin_sprite_stamp}
  DEPENDS spin_sprite_sizes ${spin_sprite_svgs} ${spin_flag_sources} ${CMAKE_SOURCE_DIR}/web/tools/draw_sprites.py
  COMMENT "Drawing the sprites to PNG at their catalogue size"
  VERBATIM)
list(APPEND SPIN_WEB_ASSET_OUTPUTS ${spin_sprite_stamp})

# The sounds: synthesised as for the desktop, then encoded (quality 4: about 128 kbit/s).
add_executable(spin_synth ${CMAKE_SOURCE_DIR}/tools/synth/main.cpp ${CMAKE_SOURCE_DIR}/tools/synth/Dsp.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Sounds.cpp)
target_include_directories(spin_synth PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(spin_synth PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
set(SPIN_SOUND_NAMES click shoot win point tick gem invincibility failed music)
foreach(name IN LISTS SPIN_SOUND_NAMES)
  set(wav ${SPIN_WEB_SOURCES}/Sounds/${name}.wav)
  set(ogg ${SPIN_ASSET_DIR}/Sounds/${name}.ogg)
  add_custom_command(OUTPUT ${ogg}
    COMMAND ${SPIN_NODE_RUN} $<TARGET_FILE:spin_synth> ${SPIN_WEB_SOURCES}/Sounds ${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SPIN_ASSET_DIR}/Sounds
    COMMAND ${SPIN_OGGENC} --quiet -q 4 -o ${ogg} ${wav}
    DEPENDS spin_synth VERBATIM)
  list(APPEND SPIN_WEB_ASSET_OUTPUTS ${ogg})
endforeach()

# Fonts at the paths the text code opens, so that it reads them as on a desktop; the CJK
# collections cut down. The fallback face, for what no other face has, comes in its regular
# weight only (the page links the bold one to it). Thai's word-break dictionary, from
# libthai-data.
set(spin_fonts_out ${CMAKE_BINARY_DIR}/fonts)
set(spin_cjk /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc)
file(GLOB_RECURSE spin_language_tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/Languages/*.txt)
# The Japanese face writes the Japanese tables; the Chinese face, every other table's CJK (a
# language's own name on each chooser) and the country table.
set(spin_japanese_tables ${spin_language_tables})
list(FILTER spin_japanese_tables INCLUDE REGEX "/jp\\.txt$")
set(spin_other_tables ${spin_language_tables} ${CMAKE_SOURCE_DIR}/assets/CountryCodes/cc.txt)
list(FILTER spin_other_tables EXCLUDE REGEX "/jp\\.txt$")
string(REPLACE ";" "," spin_japanese_list "${spin_japanese_tables}")
string(REPLACE ";" "," spin_other_list "${spin_other_tables}")
set(spin_cjk_cut ${spin_fonts_out}/NotoSansCJK-Regular.ttc ${spin_fonts_out}/NotoSansCJK-Bold.ttc)
add_custom_command(OUTPUT ${spin_cjk_cut}
  COMMAND ${SPIN_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/web/tools/subset_fonts.py --face 0=${spin_japanese_list}
    --face 2=${spin_other_list} --out ${spin_fonts_out} ${spin_cjk}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/tools/subset_fonts.py ${spin_language_tables} ${spin_cjk}
  COMMENT "Cutting the CJK fonts down to the language tables' characters"
  VERBATIM)
list(APPEND SPIN_WEB_ASSET_OUTPUTS ${spin_cjk_cut})
set(SPIN_WEB_FONT_ARGS)
foreach(font IN ITEMS
    /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
    /usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf /usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    /usr/share/libthai/thbrk.tri)
  list(APPEND SPIN_WEB_FONT_ARGS "SHELL:--preload-file ${font}@${font}")
endforeach()
foreach(font IN LISTS spin_cjk)
  get_filename_component(name ${font} NAME)
  list(APPEND SPIN_WEB_FONT_ARGS "SHELL:--preload-file ${spin_fonts_out}/${name}@${font}")
endforeach()

# The page's icons and manifest beside spinshot.html.
set(spin_icons)
foreach(size IN ITEMS 192 512)
  set(png ${CMAKE_BINARY_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${SPIN_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/desktop/spinshot.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/desktop/spinshot.svg VERBATIM)
  list(APPEND spin_icons ${png})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
    ${CMAKE_BINARY_DIR}/manifest.webmanifest
  DEPENDS ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest VERBATIM)
list(APPEND SPIN_WEB_ASSET_OUTPUTS ${spin_icons} ${CMAKE_BINARY_DIR}/manifest.webmanifest)

add_custom_target(spin_web_assets DEPENDS ${SPIN_WEB_ASSET_OUTPUTS})
