# The libraries of the web build, as the targets the native build gets from pkg-config:
# scripts/build-web-deps builds them with Emscripten into CRATELINE_WEB_DEPS (its prefix).
# The level compiler and the sounds come from the native build in CRATELINE_NATIVE_BUILD.

set(CRATELINE_WEB_DEPS "" CACHE PATH "Prefix of the libraries built by scripts/build-web-deps")
set(CRATELINE_NATIVE_BUILD "" CACHE PATH "The native build folder (level compiler, sounds)")
if(NOT EXISTS "${CRATELINE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "web build: no libraries in CRATELINE_WEB_DEPS=${CRATELINE_WEB_DEPS} (run scripts/build-web-deps)")
endif()
if(NOT EXISTS "${CRATELINE_NATIVE_BUILD}/tools/levels/crateline_levels")
  message(FATAL_ERROR "web build: no native build in CRATELINE_NATIVE_BUILD=${CRATELINE_NATIVE_BUILD}")
endif()

function(crateline_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files "")
  foreach(library IN LISTS ARGN)
    list(APPEND files "${CRATELINE_WEB_DEPS}/lib/lib${library}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CRATELINE_WEB_DEPS}/include;${CRATELINE_WEB_DEPS}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

crateline_web_library(PkgConfig::SDL2 SDL2_ttf freetype SDL2_mixer SDL2_image SDL2)
crateline_web_library(PkgConfig::CRATELINE_PCRE2 pcre2-8)
target_compile_definitions(PkgConfig::CRATELINE_PCRE2 INTERFACE PCRE2_STATIC)
crateline_web_library(PkgConfig::CRATELINE_SQLITE sqlite3)

# nlohmann/json is one header folder; only that folder of the host's /usr/include is used.
set(json_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK /usr/include/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${json_include})
set(nlohmann_json_FOUND TRUE)

add_executable(crateline_levels IMPORTED GLOBAL)
set_target_properties(crateline_levels PROPERTIES
  IMPORTED_LOCATION "${CRATELINE_NATIVE_BUILD}/tools/levels/crateline_levels")

# The game catches exceptions (JSON replies, settings); Emscripten leaves that off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
