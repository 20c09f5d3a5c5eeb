# The libraries of the web build, compiled with Debian's emscripten from Debian's own source
# packages (emscripten's ports would download). Source it; web_libs_ensure prints the prefix.
#
# The result is cached outside the clone, under a key made of the emscripten version, each source
# package's version and this file's contents, so every clone on the machine reuses one build.

WEB_LIBS_CACHE="${FRAGMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fragmora}"

# Debian's source packages the libraries come from.
WEB_LIBS_SOURCES=(zlib libpng1.6 libjpeg-turbo freetype box2d libogg libvorbis flac opus libsndfile nlohmann-json3
    openssl curl libsdl2)

# apt options for a private list of Debian's source packages, kept in the cache.
web_libs_apt_options() {
    echo "-o Dir::Etc::sourcelist=$WEB_LIBS_CACHE/apt/sources.list -o Dir::Etc::sourceparts=-"
    echo "-o Dir::State::Lists=$WEB_LIBS_CACHE/apt/lists -o Debug::NoLocking=1"
}

# Refreshes the source-package lists (at most once a day); an unreachable mirror keeps the old ones.
web_libs_update_lists() {
    local apt mirror suite lists="$WEB_LIBS_CACHE/apt/lists"
    mkdir -p "$lists/partial"
    mirror="$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null)"
    suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${mirror:-http://deb.debian.org/debian} $suite main" \
        >"$WEB_LIBS_CACHE/apt/sources.list"
    if [[ -z "$(find "$WEB_LIBS_CACHE/apt" -maxdepth 1 -name updated -mmin -1440)" ]]; then
        read -ra apt <<<"$(web_libs_apt_options | tr '\n' ' ')"
        if apt-get "${apt[@]}" -q update >"$WEB_LIBS_CACHE/apt/update.log" 2>&1; then
            touch "$WEB_LIBS_CACHE/apt/updated"
        elif ! compgen -G "$lists/*Sources*" >/dev/null; then
            cat "$WEB_LIBS_CACHE/apt/update.log" >&2
            return 1
        fi
    fi
}

# The newest version of a source package in the lists.
web_libs_source_version() {
    local apt version
    read -ra apt <<<"$(web_libs_apt_options | tr '\n' ' ')"
    version="$(apt-cache "${apt[@]}" showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)"
    [[ -n "$version" ]] || { echo "web-libs: Debian's lists have no source package $1" >&2; return 1; }
    echo "$version"
}

web_libs_key() {
    local name version text
    text="$(emcc --version | head -1)"
    for name in "${WEB_LIBS_SOURCES[@]}"; do
        version="$(web_libs_source_version "$name")" || return 1
        text+=" $name=$version"
    done
    { echo "$text"; cat "${BASH_SOURCE[0]}"; } | sha256sum | cut -c1-16
}

# Fetches and unpacks every source package into $1/src.
web_libs_fetch() {
    local work="$1" apt name
    read -ra apt <<<"$(web_libs_apt_options | tr '\n' ' ')"
    mkdir -p "$work/src"
    (
        cd "$work/src"
        for name in "${WEB_LIBS_SOURCES[@]}"; do
            apt-get "${apt[@]}" -q source --download-only "$name=$(web_libs_source_version "$name")" \
                >>"$work/source.log" 2>&1 || { tail -5 "$work/source.log" >&2; exit 1; }
        done
        for dsc in *.dsc; do
            dpkg-source --no-check -x "$dsc" >>"$work/source.log" 2>&1
        done
    )
}

# The unpacked tree of a source package.
web_libs_tree() {
    local dir
    dir="$(find "$W/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -1)"
    [[ -n "$dir" ]] || { echo "web-libs: no unpacked source of $1" >&2; return 1; }
    echo "$dir"
}

web_libs_cmake() {
    local name="$1" source="$2"
    shift 2
    emcmake cmake -S "$source" -B "$W/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P" \
        -DBUILD_SHARED_LIBS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$W/node-emu.sh" \
        -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" &&
        cmake --build "$W/build/$name" --parallel "$WEB_LIBS_JOBS" && cmake --install "$W/build/$name"
}

# zlib's CMakeLists does not work on the repacked Debian tree; its configure script does.
web_libs_build_zlib() {
    cp -a "$(web_libs_tree zlib)" "$W/build/zlib" && cd "$W/build/zlib" &&
        CHOST= emconfigure ./configure --static --prefix="$P" && emmake make -j"$WEB_LIBS_JOBS" libz.a &&
        emmake make install
}
web_libs_build_png() {
    web_libs_cmake png "$(web_libs_tree libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$P/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$P/include"
}
web_libs_build_jpeg() {
    web_libs_cmake jpeg "$(web_libs_tree libjpeg-turbo)" -DWITH_SIMD=0 -DENABLE_SHARED=0 -DENABLE_STATIC=1 \
        -DWITH_TURBOJPEG=1 -DWITH_JAVA=0
}
web_libs_build_freetype() {
    web_libs_cmake freetype "$(web_libs_tree freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
        -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$P/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$P/include"
}
web_libs_build_box2d() {
    web_libs_cmake box2d "$(web_libs_tree box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
        -DBOX2D_BUILD_DOCS=OFF
}
# Opus's release tarball lacks the file that sets the default build type; the type is given anyway.
web_libs_build_opus() {
    local source
    source="$(web_libs_tree opus)" && touch "$source/opus_buildtype.cmake" &&
        web_libs_cmake opus "$source" -DOPUS_BUILD_TESTING=OFF -DOPUS_BUILD_PROGRAMS=OFF \
            -DOPUS_DISABLE_INTRINSICS=ON -DOPUS_STACK_PROTECTOR=OFF -DOPUS_FORTIFY_SOURCE=OFF \
            -DOPUS_INSTALL_CMAKE_CONFIG_MODULE=ON -DOPUS_INSTALL_PKG_CONFIG_MODULE=ON
}
# libsndfile with the Xiph codecs (the game's sounds are Ogg Vorbis; it takes FLAC and Opus along).
web_libs_build_sound() {
    web_libs_cmake ogg "$(web_libs_tree libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF &&
        web_libs_cmake vorbis "$(web_libs_tree libvorbis)" -DBUILD_TESTING=OFF &&
        web_libs_cmake flac "$(web_libs_tree flac)" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF \
            -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON \
            -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF &&
        web_libs_build_opus &&
        web_libs_cmake sndfile "$(web_libs_tree libsndfile)" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
            -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF -DENABLE_EXTERNAL_LIBS=ON \
            -DENABLE_MPEG=OFF -DBUILD_REGTEST=OFF -DCMAKE_DISABLE_FIND_PACKAGE_ALSA=ON \
            -DCMAKE_DISABLE_FIND_PACKAGE_Speex=ON -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON
}
web_libs_build_json() {
    mkdir -p "$P/include" && cp -a "$(web_libs_tree nlohmann-json3)/single_include/nlohmann" "$P/include/"
}
# OpenSSL's libcrypto alone (the container's AES), portable C: no assembly, threads or modules, and
# none of the protocols and old ciphers.
web_libs_build_crypto() {
    cp -a "$(web_libs_tree openssl)" "$W/build/crypto" && cd "$W/build/crypto" &&
        ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-afalgeng no-tests \
            no-ui-console no-sock no-async no-secure-memory no-module no-legacy no-comp no-ct no-ocsp no-srp \
            no-ts no-cms no-dgram no-idea no-md4 no-mdc2 no-rc2 no-rc4 no-seed no-whirlpool no-cast \
            no-camellia no-aria no-bf no-sm2 no-sm3 no-sm4 no-des no-dsa no-dh no-srtp no-ssl no-tls no-dtls \
            --prefix="$P" --libdir=lib CC=emcc AR=emar RANLIB=emranlib CFLAGS=-O2 &&
        make -j"$WEB_LIBS_JOBS" build_generated && make -j"$WEB_LIBS_JOBS" libcrypto.a &&
        mkdir -p "$P/include" "$P/lib" && cp -a include/openssl "$P/include/" && cp libcrypto.a "$P/lib/"
}
# libcurl for plain HTTP (the page has no TLS of its own and no threaded resolver).
web_libs_build_curl() {
    web_libs_cmake curl "$(web_libs_tree curl)" -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_OPENSSL=OFF \
        -DCURL_ENABLE_SSL=OFF -DHTTP_ONLY=ON -DENABLE_THREADED_RESOLVER=OFF -DCURL_USE_LIBSSH2=OFF \
        -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF \
        -DCURL_ZSTD=OFF -DENABLE_UNIX_SOCKETS=OFF -DCURL_DISABLE_LDAP=ON -DCURL_CA_PATH=none -DCURL_CA_BUNDLE=none
}
web_libs_build_sdl() {
    web_libs_cmake sdl "$(web_libs_tree libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_PTHREADS=OFF
}

# Builds the libraries into a fresh work tree and moves the prefix into place only when all passed.
web_libs_build() {
    local final="$1"
    W="$final.work"
    P="$W/prefix"
    rm -rf "$W"
    mkdir -p "$W/build" "$P"
    printf '#!/bin/sh\nexec node --no-experimental-fetch "$@"\n' >"$W/node-emu.sh"
    chmod +x "$W/node-emu.sh"
    echo "web-libs: fetching Debian's sources into $W" >&2
    web_libs_fetch "$W" || return 1
    local started=$SECONDS
    echo "web-libs: building zlib" >&2
    (web_libs_build_zlib) >"$W/build/zlib.log" 2>&1 || { tail -30 "$W/build/zlib.log" >&2; return 1; }
    # SDL's configure step is the long one (hundreds of checks); everything else builds beside it.
    local name failed=()
    declare -A pids
    for name in sdl png jpeg freetype box2d sound json crypto curl; do
        (web_libs_build_$name) >"$W/build/$name.log" 2>&1 &
        pids[$name]=$!
    done
    for name in "${!pids[@]}"; do
        wait "${pids[$name]}" || failed+=("$name")
    done
    if ((${#failed[@]})); then
        for name in "${failed[@]}"; do
            echo "web-libs: $name failed; the end of $W/build/$name.log:" >&2
            tail -30 "$W/build/$name.log" >&2
        done
        return 1
    fi
    echo "web-libs: built in $((SECONDS - started)) s" >&2
    rm -rf "$final"
    mv "$P" "$final"
    rm -rf "$W"
}

# Prints the prefix of the cached libraries, building them first when the cache lacks them.
web_libs_ensure() {
    export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
    export EM_FROZEN_CACHE=1
    WEB_LIBS_JOBS="$(fragmora_jobs 1024)"
    local key prefix
    mkdir -p "$WEB_LIBS_CACHE"
    web_libs_update_lists || return 1
    key="$(web_libs_key)" || return 1
    prefix="$WEB_LIBS_CACHE/web-libs-$key"
    if [[ ! -f "$prefix/.complete" ]]; then
        (
            # One build at a time per cache; a second clone waits for it and then reuses it.
            exec 9>"$prefix.lock"
            flock 9
            [[ -f "$prefix/.complete" ]] && exit 0
            web_libs_build "$prefix" && touch "$prefix/.complete"
        ) || return 1
    fi
    echo "$prefix"
}
