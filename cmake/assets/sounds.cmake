# The game's sounds are synthesised at build time into <assets>/Sounds/NAME.wav.
if(NOT TARGET spin_synth)
  include(${CMAKE_SOURCE_DIR}/tools/synth/synth.cmake)
endif()
set(SPIN_SOUND_NAMES click shoot win point tick gem invincibility failed music)
set(SPIN_SOUND_FILES)
foreach(name IN LISTS SPIN_SOUND_NAMES)
  list(APPEND SPIN_SOUND_FILES ${SPIN_ASSET_DIR}/Sounds/${name}.wav)
endforeach()
add_custom_command(OUTPUT ${SPIN_SOUND_FILES}
  COMMAND spin_synth ${SPIN_ASSET_DIR}/Sounds ${SPIN_SOUND_NAMES}
  DEPENDS spin_synth
  COMMENT "Synthesising the game's sounds"
  VERBATIM)
list(APPEND SPIN_ASSET_OUTPUTS ${SPIN_SOUND_FILES})
