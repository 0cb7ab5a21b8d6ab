#!/usr/bin/env bash
# Builds the libraries the browser build links into a private prefix (build-web/deps), once:
# a later run finds each library's stamp there and leaves it alone. Every library is built
# from Debian's own source package of the version the desktop build uses, with Debian's
# emscripten; nothing is downloaded from elsewhere.
#
#   scripts/web-deps.sh            build what is missing
#   scripts/web-deps.sh --clean    forget the prefix and build everything again
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-web/deps
src=$root/build-web/deps-src
[ "${1:-}" = "--clean" ] && rm -rf "$out" "$src"
mkdir -p "$out/stamps" "$src"

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# The tools: the compiler, the source packages' unpacker, the sprite and sound converters.
packages=(emscripten dpkg-dev autotools-dev librsvg2-bin tcl vorbis-tools python3 cmake ninja-build pkg-config)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Source packages come from the suites the binary packages come from.
if ! apt-get source --print-uris -qq zlib >/dev/null 2>&1 || [ -z "$(apt-get source --print-uris -qq zlib 2>/dev/null)" ]; then
    echo "Adding the source suites of Debian 12 to apt"
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/spinshot-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    "${sudo_cmd[@]}" apt-get update -qq
fi

# emcc finds its JavaScript tools in Debian's node modules.
export NODE_PATH=/usr/share/nodejs
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
common_flags="-O2 -fexceptions"
export CFLAGS="$common_flags" CXXFLAGS="$common_flags"

# Unpacks the upstream source of a Debian source package into $src and echoes its folder.
unpack() {
    local package=$1
    local dir=$src/$package
    if [ ! -d "$dir" ]; then
        mkdir -p "$src/download-$package"
        # Only the upstream tarball is used: a Debian part that will not download is no loss.
        (cd "$src/download-$package" && apt-get source -qq --download-only "$package" >"$src/download-$package.log" 2>&1) ||
            ls "$src/download-$package"/*.orig.tar.* >/dev/null 2>&1 || {
                echo "web-deps: cannot fetch the source of $package (see $src/download-$package.log)" >&2
                exit 1
            }
        local orig
        orig=$(ls "$src/download-$package"/*.orig.tar.* | grep -v -- '-[a-z0-9]*\.tar\.' | head -1 || true)
        [ -n "$orig" ] || orig=$(ls "$src/download-$package"/*.orig.tar.* | head -1)
        mkdir -p "$dir"
        tar xf "$orig" -C "$dir" --strip-components=1
    fi
    echo "$dir"
}

built() { [ -f "$out/stamps/$1" ]; }
stamp() { touch "$out/stamps/$1"; echo "built $1"; }

cmake_lib() {
    local name=$1 dir=$2
    shift 2
    emcmake cmake -S "$dir" -B "$src/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$out" -DCMAKE_PREFIX_PATH="$out" -DCMAKE_FIND_ROOT_PATH="$out" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$src/$name.log" 2>&1
    cmake --build "$src/build-$name" -j "$jobs" >>"$src/$name.log" 2>&1
    cmake --install "$src/build-$name" >>"$src/$name.log" 2>&1
}

# configure_lib NAME DIR SUBDIR CONFIGURE-OPTIONS...: builds and installs SUBDIR (the library
# itself, "." for all), then the package's pkg-config file.
configure_lib() {
    local name=$1 dir=$2 sub=$3
    shift 3
    # Older packages' config.sub do not know the browser as a system yet.
    find "$dir" -name config.sub -exec cp /usr/share/misc/config.sub {} \;
    (cd "$dir" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$out" --disable-shared \
        --enable-static "$@" PKG_CONFIG_PATH="$out/lib/pkgconfig" >"$src/$name.log" 2>&1 &&
        emmake make -C "$sub" -j "$jobs" install >>"$src/$name.log" 2>&1 &&
        { [ "$sub" = . ] || emmake make install-pkgconfigDATA >>"$src/$name.log" 2>&1; })
}

trap 'echo "web-deps: a build failed; its log is in $src" >&2' ERR

if ! built zlib; then
    dir=$(unpack zlib)
    # Its own configure: Debian's source leaves out what its CMake file wants on Windows.
    (cd "$dir" && emconfigure ./configure --static --prefix="$out" >"$src/zlib.log" 2>&1 &&
        emmake make -j "$jobs" libz.a >>"$src/zlib.log" 2>&1 && emmake make install >>"$src/zlib.log" 2>&1)
    stamp zlib
fi

if ! built libpng; then
    dir=$(unpack libpng1.6)
    cmake_lib libpng "$dir" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$out"
    stamp libpng
fi

if ! built freetype; then
    dir=$(unpack freetype)
    cmake_lib freetype "$dir" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
    stamp freetype
fi

if ! built harfbuzz; then
    dir=$(unpack harfbuzz)
    cmake_lib harfbuzz "$dir" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
        -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
    stamp harfbuzz
fi

if ! built sdl2; then
    dir=$(unpack libsdl2)
    cmake_lib sdl2 "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    stamp sdl2
fi

if ! built sdl2-mixer; then
    dir=$(unpack libsdl2-mixer)
    # Only what the game plays: WAV and Ogg Vorbis, the latter through the bundled decoder.
    cmake_lib sdl2-mixer "$dir" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF
    stamp sdl2-mixer
fi

if ! built box2d; then
    dir=$(unpack box2d)
    cmake_lib box2d "$dir" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
    stamp box2d
fi

if ! built sqlite3; then
    dir=$(unpack sqlite3)
    # The one-file form is generated by the source tree's own tools, on this machine.
    (cd "$dir" && { [ -f sqlite3.c ] || { ./configure >"$src/sqlite3.log" 2>&1 && make sqlite3.c >>"$src/sqlite3.log" 2>&1; }; })
    mkdir -p "$out/include" "$out/lib"
    emcc -O2 -c "$dir/sqlite3.c" -o "$src/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
        -DSQLITE_ENABLE_FTS5=0 >>"$src/sqlite3.log" 2>&1
    emar rcs "$out/lib/libsqlite3.a" "$src/sqlite3.o"
    cp "$dir/sqlite3.h" "$dir/sqlite3ext.h" "$out/include/"
    stamp sqlite3
fi

if ! built pixman; then
    dir=$(unpack pixman)
    configure_lib pixman "$dir" pixman --disable-openmp --disable-gtk --disable-libpng --disable-mmx \
        --disable-sse2 --disable-ssse3 --disable-vmx --disable-arm-simd --disable-arm-neon \
        --disable-arm-iwmmxt --disable-mips-dspr2 --disable-loongson-mmi --disable-timers
    stamp pixman
fi

if ! built datrie; then
    dir=$(unpack libdatrie)
    configure_lib datrie "$dir" datrie --disable-doxygen-doc
    stamp datrie
fi

if ! built thai; then
    dir=$(unpack libthai)
    # The word-break dictionary is the desktop's own (libthai-data), packed with the assets.
    configure_lib thai "$dir" src --disable-dict --disable-doxygen-doc
    stamp thai
fi

echo "web dependencies ready in $out"
