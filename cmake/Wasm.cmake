# Toolchain for the WebAssembly page: Debian's emscripten with C++
# exceptions on (the engine reports range and data errors by throwing), and
# the libraries of scripts/web-deps.sh found in WASM_DEPS_PREFIX before the
# emscripten system root.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(WASM_DEPS_PREFIX "" CACHE PATH "Where scripts/web-deps.sh installed zlib, libdeflate and FreeType")
if(WASM_DEPS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${WASM_DEPS_PREFIX}")
endif()

set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
