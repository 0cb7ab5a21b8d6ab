# The sound synthesiser. Defined here rather than in tools/CMakeLists.txt alone because the
# asset step, which runs before tools/ is added, needs the target to exist.
add_executable(spin_synth
  ${CMAKE_SOURCE_DIR}/tools/synth/main.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Dsp.cpp
  ${CMAKE_SOURCE_DIR}/tools/synth/Sounds.cpp)
target_include_directories(spin_synth PRIVATE ${CMAKE_SOURCE_DIR})
