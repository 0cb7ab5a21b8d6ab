# What a desktop needs to list and show the game: a desktop entry and the application icon
# under the icon theme's names (scalable, and drawn at the fixed sizes menus ask for).
set(SPIN_APP_ID spinshot)
set(SPIN_ICON_SIZES 48 64 128 256)

add_executable(spinshot-icon ${CMAKE_SOURCE_DIR}/tools/icon/IconPng.cpp)
target_link_libraries(spinshot-icon PRIVATE spin_engine)
spin_include_view(spinshot-icon PRIVATE engine)

set(SPIN_ICON_PNGS)
foreach(size IN LISTS SPIN_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/desktop/icons/${size}/${SPIN_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop/icons/${size}
    COMMAND spinshot-icon ${CMAKE_SOURCE_DIR}/desktop/${SPIN_APP_ID}.svg ${size} ${png}
    DEPENDS spinshot-icon ${CMAKE_SOURCE_DIR}/desktop/${SPIN_APP_ID}.svg VERBATIM)
  list(APPEND SPIN_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
# The window's own icon, beside the assets: a PNG, so that showing it needs no SVG drawing.
set(SPIN_WINDOW_ICON ${SPIN_ASSET_DIR}/Desktop/${SPIN_APP_ID}.png)
add_custom_command(OUTPUT ${SPIN_WINDOW_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SPIN_ASSET_DIR}/Desktop
  COMMAND spinshot-icon ${CMAKE_SOURCE_DIR}/desktop/${SPIN_APP_ID}.svg 64 ${SPIN_WINDOW_ICON}
  DEPENDS spinshot-icon ${CMAKE_SOURCE_DIR}/desktop/${SPIN_APP_ID}.svg VERBATIM)
add_custom_target(spin_desktop_icons ALL DEPENDS ${SPIN_ICON_PNGS} ${SPIN_WINDOW_ICON})
add_dependencies(spinshot spin_desktop_icons)

install(FILES ${CMAKE_SOURCE_DIR}/desktop/${SPIN_APP_ID}.desktop DESTINATION share/applications COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${SPIN_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps COMPONENT game)
# What software centres show of the game (AppStream), named after the game's identifier.
install(FILES ${CMAKE_SOURCE_DIR}/desktop/com.spinshot.game.metainfo.xml DESTINATION share/metainfo COMPONENT game)
