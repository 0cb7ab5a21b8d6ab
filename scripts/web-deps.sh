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

# The tools: the compiler, the source packages' unpacker, the sprite and sound converters,
# the font cutter; the fonts and Thai's dictionary the page packs; npm for the flag package.
packages=(emscripten dpkg-dev autotools-dev autoconf automake libtool librsvg2-bin optipng tcl vorbis-tools python3 python3-fonttools cmake
    ninja-build pkg-config fonts-noto-core fonts-noto-cjk fonts-dejavu-core libthai-data)
# Debian's npm brings Node.js with it; a Node.js installed otherwise has its own npm.
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
    [ "$p" = npm ] && { missing+=(npm); continue; }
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
# The game's online worker is a thread: every library is built for shared memory. wasm's
# 128-bit SIMD is on, as in the game (cmake/Web.cmake).
common_flags="-O2 -fexceptions -pthread -msimd128"
export CFLAGS="$common_flags" CXXFLAGS="$common_flags" LDFLAGS="-pthread"
# Libraries built with other flags cannot be linked with these: build them all again.
if [ "$(cat "$out/stamps/flags" 2>/dev/null)" != "$common_flags" ]; then
    rm -rf "$out" "$src"/build-*
    mkdir -p "$out/stamps"
    for d in "$src"/*/; do [ -f "$d/Makefile" ] && make -C "$d" distclean >/dev/null 2>&1 || true; done
    echo "$common_flags" >"$out/stamps/flags"
fi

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
# itself, "." for all), then the package's pkg-config file where it has one.
configure_lib() {
    local name=$1 dir=$2 sub=$3
    shift 3
    # Some source packages ship no configure script: make it.
    [ -x "$dir/configure" ] || (cd "$dir" && autoreconf -fi >"$src/$name-autoreconf.log" 2>&1)
    # Older packages' config.sub do not know the browser as a system yet.
    find "$dir" -name config.sub -exec cp /usr/share/misc/config.sub {} \;
    (cd "$dir" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$out" --disable-shared \
        --enable-static "$@" PKG_CONFIG_PATH="$out/lib/pkgconfig" >"$src/$name.log" 2>&1 &&
        emmake make -C "$sub" -j "$jobs" install >>"$src/$name.log" 2>&1 &&
        { [ "$sub" = . ] || ! grep -q '^install-pkgconfigDATA:' Makefile ||
            emmake make install-pkgconfigDATA >>"$src/$name.log" 2>&1; })
}

chain_text() {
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
        # With the zlib above: its own copy would define zlib's symbols a second time.
        cmake_lib freetype "$dir" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
            -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$out"
        stamp freetype
    fi
    if ! built harfbuzz; then
        dir=$(unpack harfbuzz)
        cmake_lib harfbuzz "$dir" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
            -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
        stamp harfbuzz
    fi
}

chain_engine() {
    if ! built box2d; then
        dir=$(unpack box2d)
        cmake_lib box2d "$dir" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
        stamp box2d
    fi
    if ! built sqlite3; then
        dir=$(unpack sqlite3)
        # The one-file form is generated by the source tree's own tools, on this machine: with
        # its own compiler's flags, not the browser's.
        (cd "$dir" && export CFLAGS= CXXFLAGS= LDFLAGS= &&
            { [ -f sqlite3.c ] || { ./configure >"$src/sqlite3.log" 2>&1 && make sqlite3.c >>"$src/sqlite3.log" 2>&1; }; })
        mkdir -p "$out/include" "$out/lib"
        emcc $common_flags -c "$dir/sqlite3.c" -o "$src/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 \
            -DSQLITE_ENABLE_FTS5=0 >>"$src/sqlite3.log" 2>&1
        emar rcs "$out/lib/libsqlite3.a" "$src/sqlite3.o"
        cp "$dir/sqlite3.h" "$dir/sqlite3ext.h" "$out/include/"
        stamp sqlite3
    fi
    if ! built pixman; then
        dir=$(unpack pixman)
        # Its SSE2 paths, the desktop's, run on wasm's SIMD128, onto which emscripten maps the
        # SSE2 intrinsics. Two things stand in the way, both mended here: its check of the
        # compiler includes the MMX header, which emscripten lacks (and the SSE2 code does not
        # need), and it asks the processor what it has with x86 instructions, where a browser
        # that runs the module at all runs SIMD128.
        sed -i '/Need GCC >= 4.2 for SSE2/,/^int main/{/#include <mmintrin.h>/d}' "$dir/configure"
        sed -i 's/^#ifdef HAVE_GETISAX$/#if defined(__EMSCRIPTEN__)\
static cpu_features_t detect_cpu_features (void) { return X86_MMX | X86_MMX_EXTENSIONS | X86_SSE | X86_SSE2; }\
#elif defined(HAVE_GETISAX)/' "$dir/pixman/pixman-x86.c"
        configure_lib pixman "$dir" pixman --disable-openmp --disable-gtk --disable-libpng --disable-mmx \
            --enable-sse2 --disable-ssse3 --disable-vmx --disable-arm-simd --disable-arm-neon \
            --disable-arm-iwmmxt --disable-mips-dspr2 --disable-loongson-mmi --disable-timers
        stamp pixman
    fi
}

chain_thai() {
    if ! built datrie; then
        dir=$(unpack libdatrie)
        configure_lib datrie "$dir" datrie --disable-doxygen-doc
        stamp datrie
    fi
    if ! built thai; then
        dir=$(unpack libthai)
        # The word-break dictionary is the desktop's own (libthai-data), packed with the assets.
        configure_lib thai "$dir" src --disable-dict --disable-doxygen-doc
        emmake make -C "$dir/include" install >>"$src/thai.log" 2>&1
        stamp thai
    fi
}

# The leaderboard server's core, which the game links for the board it keeps on the device:
# its tokens and keys (libsodium), its name checks (utf8proc) and its country lookup (GeoIP).
chain_sodium() {
    if ! built sodium; then
        dir=$(unpack libsodium)
        # No hand-written assembly for the browser; its random bytes come from the page's crypto.
        configure_lib sodium "$dir" . --disable-asm --disable-ssp
        stamp sodium
    fi
}

chain_server() {
    if ! built utf8proc; then
        dir=$(unpack utf8proc)
        cmake_lib utf8proc "$dir" -DUTF8PROC_INSTALL=ON -DUTF8PROC_ENABLE_TESTING=OFF
        stamp utf8proc
    fi
    if ! built geoip; then
        dir=$(unpack geoip)
        # Its configure cannot run its malloc test when cross-compiling, and would then ask for
        # replacements that nobody provides.
        configure_lib geoip "$dir" libGeoIP ac_cv_func_malloc_0_nonnull=yes ac_cv_func_realloc_0_nonnull=yes
        stamp geoip
    fi
}

# The chains build side by side, each a library after the one it needs; what is built
# already is left alone. A chain's libraries are made two jobs at a time.
jobs=2
pids=()
for chain in chain_text chain_engine chain_thai chain_sodium chain_server; do
    (set -e; "$chain") &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
if [ "$failed" -ne 0 ]; then
    echo "web-deps: a build failed; its log is in $src" >&2
    exit 1
fi

echo "web dependencies ready in $out"
