# The window's own icon: the application icon, read by the window at run time.
set(SPIN_WINDOW_ICON ${SPIN_ASSET_DIR}/Desktop/spinshot.svg)
add_custom_command(OUTPUT ${SPIN_WINDOW_ICON}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/desktop/spinshot.svg ${SPIN_WINDOW_ICON}
  DEPENDS ${CMAKE_SOURCE_DIR}/desktop/spinshot.svg VERBATIM)
list(APPEND SPIN_ASSET_OUTPUTS ${SPIN_WINDOW_ICON})
