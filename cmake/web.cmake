# The WebAssembly build: the libraries scripts/web-deps built from Debian's sources into
# PRISMA_WEB_PREFIX, presented under the same target names the desktop build finds, so
# that the layers link them unchanged.
set(PRISMA_WEB_PREFIX "" CACHE PATH "Prefix of the emscripten-built libraries (scripts/web-deps)")
if(NOT PRISMA_WEB_PREFIX OR NOT EXISTS "${PRISMA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "PRISMA_WEB_PREFIX must name the prefix scripts/web-deps built (run scripts/web)")
endif()
set(web_inc "${PRISMA_WEB_PREFIX}/include")
set(web_lib "${PRISMA_WEB_PREFIX}/lib")

# Emscripten's own SDL port would be fetched from the network: never use it.
target_compile_options(prisma_build_flags INTERFACE -sUSE_SDL=0)
target_link_options(prisma_build_flags INTERFACE -sUSE_SDL=0)
# The engine catches what a component throws, and the libraries report errors by
# exceptions: they must work in the browser too.
target_compile_options(prisma_build_flags INTERFACE -fexceptions)
target_link_options(prisma_build_flags INTERFACE -fexceptions)
# Its clang 14 takes the coroutine types from std::experimental (engine/task.h) and says so
# at every coroutine.
target_compile_options(prisma_build_flags INTERFACE -Wno-deprecated-experimental-coroutine)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_inc}")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${web_lib}/libsqlite3.a"
                                                 INTERFACE_INCLUDE_DIRECTORIES "${web_inc}")

add_library(PkgConfig::SODIUM STATIC IMPORTED)
set_target_properties(PkgConfig::SODIUM PROPERTIES IMPORTED_LOCATION "${web_lib}/libsodium.a"
                                                   INTERFACE_INCLUDE_DIRECTORIES "${web_inc}")

# SDL2 with the satellites the frontend uses; FreeType behind SDL2_ttf.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${web_inc}/SDL2;${web_inc}"
  INTERFACE_LINK_LIBRARIES "${web_lib}/libSDL2_ttf.a;${web_lib}/libSDL2_mixer.a;${web_lib}/libfreetype.a;${web_lib}/libSDL2.a")

set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
