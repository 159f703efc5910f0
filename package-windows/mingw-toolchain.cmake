# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix thread model, which
# std::this_thread and std::chrono::steady_clock need), against the static libraries that
# package-windows/build-deps.sh installs into build/windows/prefix.
#   cmake -S . -B build/windows/game -DCMAKE_TOOLCHAIN_FILE=package-windows/mingw-toolchain.cmake -DQUIBBET_TESTS=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUIBBET_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUIBBET_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUIBBET_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${QUIBBET_HOST}-windres)

set(QUIBBET_WINDOWS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build/windows/prefix"
    CACHE PATH "Where package-windows/build-deps.sh installed the static libraries")
set(CMAKE_FIND_ROOT_PATH /usr/${QUIBBET_HOST} ${QUIBBET_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the prefix's .pc files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${QUIBBET_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# One self-contained .exe: libstdc++, libgcc and winpthread linked in, no DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
