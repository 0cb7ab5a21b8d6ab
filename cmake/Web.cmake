# The browser build: the same layers as the desktop's, compiled by emscripten against the
# libraries scripts/web-deps.sh builds into build-web/deps, with the web back end where the
# desktop's stands. Its outputs are spinshot.html, .js, .wasm and .data (the packaged assets)
# in the build folder, plus the page's manifest and icon.
set(SPIN_WEB_DEPS ${CMAKE_SOURCE_DIR}/build-web/deps CACHE PATH "The libraries scripts/web-deps.sh built")
if(NOT EXISTS ${SPIN_WEB_DEPS}/stamps/thai)
  message(FATAL_ERROR "the browser's libraries are missing from ${SPIN_WEB_DEPS}: run scripts/web-deps.sh")
endif()
set(SPIN_WEB_LIB ${SPIN_WEB_DEPS}/lib)

# The online worker is a thread, so the page runs cross-origin isolated (web/serve.py).
set(SPIN_WEB_FLAGS -pthread -fexceptions)
add_compile_options(${SPIN_WEB_FLAGS})
# clang 14 warns of what the coroutine header below stands in for, and of fields that only
# some builds use. It warns of other things than GCC, which the warnings-as-errors builds
# hold the code to: here they are shown, not fatal (as in the fuzz build).
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-unused-private-field -Wno-error)
add_link_options(${SPIN_WEB_FLAGS})
# wasm's 128-bit SIMD, which every current browser runs, with the SSE2 intrinsics mapped onto
# it: the painter's SSE2 paths are the browser's too.
add_compile_options(-msimd128 -msse2)
# What libc++ 13 lacks (<coroutine>, from_chars for doubles), and the host's header-only
# libraries (nlohmann-json), which do not depend on the C library.
set(SPIN_WEB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${SPIN_WEB_HOST_HEADERS})
file(CREATE_LINK /usr/include/nlohmann ${SPIN_WEB_HOST_HEADERS}/nlohmann SYMBOLIC)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
include_directories(SYSTEM ${SPIN_WEB_HOST_HEADERS} ${SPIN_WEB_DEPS}/include
  ${SPIN_WEB_DEPS}/include/freetype2 ${SPIN_WEB_DEPS}/include/harfbuzz ${SPIN_WEB_DEPS}/include/pixman-1
  ${SPIN_WEB_DEPS}/include/libpng16)

set(SPIN_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
include(cmake/Layers.cmake)

function(spin_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

add_library(spin_platform INTERFACE)
spin_include_view(spin_platform INTERFACE platform)

# The leaderboard server's core, for the board the game keeps on the device: its rules and
# its SQLite store (PostgreSQL and Redis are for servers).
file(GLOB SERVER_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/server/core/*.cpp)
list(FILTER SERVER_CORE_SOURCES EXCLUDE REGEX "/(Postgres|Redis)[A-Za-z]*\\.cpp$|/StoreFactory\\.cpp$")
add_library(spin_server_core STATIC ${SERVER_CORE_SOURCES})
spin_include_view(spin_server_core PUBLIC server)
target_link_libraries(spin_server_core PUBLIC ${SPIN_WEB_LIB}/libsqlite3.a ${SPIN_WEB_LIB}/libsodium.a
  ${SPIN_WEB_LIB}/libutf8proc.a ${SPIN_WEB_LIB}/libGeoIP.a)

# The engine less what only a desktop has: SVG drawing and the packed pixels of the baked
# sprite cache (sprites come drawn at build time), a
# desktop's address handler, its HTTP client module, ICU (the page's collation serves) and the
# stage judge that runs a program of its own (a page runs none); the browser's own forms sit in
# web/ folders beside them.
spin_sources(ENGINE_SOURCES engine)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX
  "/engine/(assets/SvgRaster|assets/PixelPacking|os/AddressLauncher|os/ModuleFile|online/HttpClient|locale/IcuCollation|judge/ProcessJudge)\\.cpp$|/engine/(online/http|locale/icu)/")
add_library(spin_engine STATIC ${ENGINE_SOURCES} ${CMAKE_SOURCE_DIR}/server/http/JsonMapping.cpp)
spin_include_view(spin_engine PRIVATE engine server)
target_compile_definitions(spin_engine PRIVATE SPIN_BUILD_ASSET_DIR="/assets" SPIN_INSTALL_ASSET_DIR="/assets")
target_link_libraries(spin_engine PUBLIC spin_platform spin_server_core
  ${SPIN_WEB_LIB}/libbox2d.a ${SPIN_WEB_LIB}/libthai.a ${SPIN_WEB_LIB}/libdatrie.a
  ${SPIN_WEB_LIB}/libpng16.a ${SPIN_WEB_LIB}/libz.a)

spin_sources(PAINTER_SOURCES backends/painter backends/text)
add_library(spin_painter STATIC ${PAINTER_SOURCES})
spin_include_view(spin_painter PRIVATE engine backends/painter backends/text)
target_link_libraries(spin_painter PUBLIC spin_engine ${SPIN_WEB_LIB}/libpixman-1.a ${SPIN_WEB_LIB}/libharfbuzz.a
  ${SPIN_WEB_LIB}/libfreetype.a)
# The painter catches nothing: without exceptions its calls need none of the JavaScript
# trampolines through which emscripten's exceptions reach every call that might unwind.
target_compile_options(spin_painter PRIVATE -fno-exceptions)

# The page's canvas, input, sound and storage.
spin_sources(WEB_BACKEND_SOURCES backends/web)
add_library(spin_backend_web STATIC ${WEB_BACKEND_SOURCES})
spin_include_view(spin_backend_web PRIVATE engine backends/web backends/painter backends/text)
target_link_libraries(spin_backend_web PUBLIC spin_painter)

spin_sources(GAME_SOURCES game)
add_library(spin_game STATIC ${GAME_SOURCES})
spin_include_view(spin_game PRIVATE game)
target_link_libraries(spin_game PUBLIC spin_platform)

include(cmake/WebAssets.cmake)

add_executable(spinshot ${CMAKE_SOURCE_DIR}/app/web/main.cpp)
set_target_properties(spinshot PROPERTIES SUFFIX ".html")
spin_include_view(spinshot PRIVATE app engine backends game)
target_link_libraries(spinshot PRIVATE spin_game spin_backend_web spin_painter spin_engine)
set(SPIN_WEB_SHELL ${CMAKE_SOURCE_DIR}/web/shell.html)
target_link_options(spinshot PRIVATE
  "SHELL:--shell-file ${SPIN_WEB_SHELL}" -sMINIFY_HTML=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sPTHREAD_POOL_SIZE=2
  -sENVIRONMENT=web,worker -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"cwrap\",\"FS\",\"UTF8ToString\"]"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  "SHELL:--preload-file ${SPIN_ASSET_DIR}@/assets" ${SPIN_WEB_FONT_ARGS})
set_property(TARGET spinshot APPEND PROPERTY LINK_DEPENDS ${SPIN_WEB_SHELL} ${CMAKE_SOURCE_DIR}/web/library.js)
add_dependencies(spinshot spin_web_assets)
# The uncompressed sizes of the download, for the page's loading bar.
add_custom_command(TARGET spinshot POST_BUILD
  COMMAND ${SPIN_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/web/tools/download_sizes.py ${CMAKE_BINARY_DIR}
  VERBATIM)
