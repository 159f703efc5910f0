# Builds the game for the web with Debian's emscripten, against the static libraries that
# package-web/build-deps.sh installs into build/web/prefix (package-web.sh runs both):
#   cmake -S . -B build/web/game -DCMAKE_TOOLCHAIN_FILE=package-web/emscripten-toolchain.cmake -DQUIBBET_TESTS=OFF
# emcc needs NODE_PATH from package-web/emscripten-env.sh when it links.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(QUIBBET_WEB_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build/web/prefix"
    CACHE PATH "Where package-web/build-deps.sh installed the static libraries")
list(APPEND CMAKE_FIND_ROOT_PATH ${QUIBBET_WEB_PREFIX})

# pkg-config sees only the prefix's .pc files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${QUIBBET_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
