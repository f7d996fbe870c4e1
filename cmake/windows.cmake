# The Windows build's own setup: JSON headers from the host, Wine to run its programs, and
# GoogleTest built from the sources Debian ships.

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
# Every program carries its C++ run time, so that Wine and Windows need no mingw DLLs.
add_link_options(-static)

# nlohmann-json is header-only and the same for every target; only its folder is shared, never
# the host's whole include tree.
find_path(VELTARO_HOST_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
set(json_include ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${VELTARO_HOST_JSON_INCLUDE}/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${json_include})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

if(VELTARO_BUILD_TESTS)
  # Wine runs the tests: a prefix of this build folder's own, no display.
  find_program(VELTARO_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
  get_filename_component(wine_dir ${VELTARO_WINE} DIRECTORY)
  find_program(VELTARO_WINESERVER wineserver PATHS ${wine_dir} NO_DEFAULT_PATH REQUIRED)
  # The window tests on a display have a prefix of their own: Wine's desktop keeps the display
  # of the program that started it.
  foreach(kind headless display)
    if(kind STREQUAL "headless")
      set(VELTARO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
      set(VELTARO_WINE_HEADLESS 1)
      set(script ${CMAKE_BINARY_DIR}/wine-run)
    else()
      set(VELTARO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix-display)
      set(VELTARO_WINE_HEADLESS 0)
      set(script ${CMAKE_BINARY_DIR}/wine-run-display)
    endif()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
  endforeach()
  set(VELTARO_WINE_DISPLAY_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix-display)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

  set(VELTARO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
      "GoogleTest's sources (Debian's libgtest-dev), built here for Windows")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${VELTARO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                   SYSTEM)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/brotli-decoder.cmake)
