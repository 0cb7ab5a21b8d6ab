# The layers, as the compiler sees them: every target compiles against a folder of its own
# (an include view) that holds links to the parts of the tree it may include and nothing
# else, so an include that crosses a layer the wrong way does not compile.
#
#   spin_platform          platform/                     the interfaces game code sees
#   spin_engine            + engine/ server/             the runtime; Box2D, SQLite, librsvg
#   spin_painter           + backends/painter, text      pixels in software; pixman, FreeType
#   spin_backend_headless  + backends/headless           no window, no SDL
#   spin_backend_sdl       + backends/sdl                the window, input and sound; SDL2
#   spin_game              platform/ + game/             the game; nothing behind platform/
#   spinshot               everything, to wire it up     app/
#
# Paths given are relative to the source tree, for example "backends/painter".
get_filename_component(SPIN_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
function(spin_include_view target scope)
  set(view ${CMAKE_BINARY_DIR}/include-views/${target})
  file(REMOVE_RECURSE ${view})
  foreach(path IN LISTS ARGN)
    get_filename_component(parent ${view}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${SPIN_SOURCE_ROOT}/${path} ${view}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${view})
  if(SPIN_COVERAGE)
    # Lines of a header read through the view count for the header itself, not once a view.
    target_compile_options(${target} ${scope} -fprofile-prefix-map=${view}=${SPIN_SOURCE_ROOT})
  endif()
endfunction()
