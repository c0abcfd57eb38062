# CMake toolchain for the browser build: wasm32-wasi with Debian's clang 14, no emscripten.
#
# Packages: clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32
# libclang-rt-14-dev-wasm32 (scripts/setup-web installs them).
#
# Debian spreads the wasm32 C and C++ libraries over /usr/include/wasm32-wasi and
# /usr/lib/wasm32-wasi. Pointing --sysroot at /usr would also put /usr/include on the search
# path, so host headers could leak into the build. Instead the build gets a sysroot of its own
# (KEYRINGS_WASM_SYSROOT, by default <build>/wasm-sysroot) that holds nothing but links to those
# two directories; header-only host libraries are added one directory at a time by web/CMakeLists.txt.

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(KEYRINGS_WASM_TRIPLE wasm32-wasi)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${KEYRINGS_WASM_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${KEYRINGS_WASM_TRIPLE})
set(CMAKE_AR llvm-ar-14 CACHE FILEPATH "archiver for wasm objects")
set(CMAKE_RANLIB llvm-ranlib-14 CACHE FILEPATH "index of wasm archives")

# The sysroot path survives into try_compile projects through the environment.
if(NOT KEYRINGS_WASM_SYSROOT)
  if(DEFINED ENV{KEYRINGS_WASM_SYSROOT})
    set(KEYRINGS_WASM_SYSROOT $ENV{KEYRINGS_WASM_SYSROOT})
  else()
    set(KEYRINGS_WASM_SYSROOT ${CMAKE_BINARY_DIR}/wasm-sysroot)
  endif()
endif()
set(ENV{KEYRINGS_WASM_SYSROOT} ${KEYRINGS_WASM_SYSROOT})

foreach(part include lib)
  set(host /usr/${part}/${KEYRINGS_WASM_TRIPLE})
  if(NOT EXISTS ${host})
    message(FATAL_ERROR "${host} is missing: install the wasm32 toolchain with scripts/setup-web")
  endif()
  file(MAKE_DIRECTORY ${KEYRINGS_WASM_SYSROOT}/${part})
  if(NOT EXISTS ${KEYRINGS_WASM_SYSROOT}/${part}/${KEYRINGS_WASM_TRIPLE})
    file(CREATE_LINK ${host} ${KEYRINGS_WASM_SYSROOT}/${part}/${KEYRINGS_WASM_TRIPLE} SYMBOLIC)
  endif()
endforeach()
set(CMAKE_SYSROOT ${KEYRINGS_WASM_SYSROOT})

# Nothing is searched for on the host.
set(CMAKE_FIND_ROOT_PATH ${KEYRINGS_WASM_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# try_compile links a plain command module (with main); the game itself is a reactor.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
