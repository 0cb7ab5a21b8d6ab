# The sprites a start meets, drawn by the game itself at build time into a read-only sprite
# cache that ships with the assets (tools/bake/BakeSprites.cpp): a first start reads them
# instead of drawing them. Baked again whenever the assets or the code that draws them change.
add_executable(spinshot-bake-sprites ${CMAKE_SOURCE_DIR}/tools/bake/BakeSprites.cpp)
target_include_directories(spinshot-bake-sprites PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(spinshot-bake-sprites PRIVATE spin_stack)
set(spin_baked_stamp ${CMAKE_BINARY_DIR}/baked-sprites.stamp)
add_custom_command(OUTPUT ${spin_baked_stamp}
  COMMAND spinshot-bake-sprites ${SPIN_ASSET_DIR} ${SPIN_ASSET_DIR}/BakedSprites
  COMMAND ${CMAKE_COMMAND} -E touch ${spin_baked_stamp}
  DEPENDS spinshot-bake-sprites ${SPIN_ASSET_OUTPUTS}
  COMMENT "Baking the sprites a start meets"
  VERBATIM)
list(APPEND SPIN_ASSET_OUTPUTS ${spin_baked_stamp})
