# Assembles the packaged asset folder in the build tree: authored files are copied as they
# are, generated ones (sounds, flags) are made by the tools in tools/.
file(GLOB_RECURSE SPIN_AUTHORED_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(SPIN_ASSET_OUTPUTS)
foreach(src IN LISTS SPIN_AUTHORED_ASSETS)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/assets ${src})
  set(dst ${SPIN_ASSET_DIR}/${rel})
  add_custom_command(OUTPUT ${dst} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dst}
    DEPENDS ${src} VERBATIM)
  list(APPEND SPIN_ASSET_OUTPUTS ${dst})
endforeach()

# Further generators append to SPIN_ASSET_OUTPUTS in files named cmake/assets/*.cmake.
file(GLOB SPIN_ASSET_GENERATORS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/assets/*.cmake)
foreach(gen IN LISTS SPIN_ASSET_GENERATORS)
  include(${gen})
endforeach()

# Last, as it draws from all of the above.
include(${CMAKE_SOURCE_DIR}/cmake/BakedSprites.cmake)

add_custom_target(spin_assets ALL DEPENDS ${SPIN_ASSET_OUTPUTS})
