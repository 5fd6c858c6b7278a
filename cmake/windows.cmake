# SPDX-License-Identifier: GPL-3.0-or-later
# What a Windows build needs besides the sources, cross-built on Debian with mingw-w64
# (scripts/build-windows; CI builds the engine, the store and zufta-sim this way without Qt).

# Every program in one folder, with the DLLs it needs beside it: that folder runs as it is, under
# Wine or on Windows, tests included, and the tests find the programs they start by name there.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(ZUFTA_RUNTIME_DIR ${PROJECT_BINARY_DIR}/bin)
file(MAKE_DIRECTORY ${ZUFTA_RUNTIME_DIR})

# The portable folder: the programs at its top, as a Windows program folder has them.
set(ZUFTA_GAMES_DIR . CACHE STRING "Where the programs are installed, under the prefix")

# The compiler's own runtime DLLs (C++, GCC, POSIX threads), which every program and Qt need.
set(ZUFTA_MINGW_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${dll}")
  endif()
  file(REAL_PATH "${path}" path)
  list(APPEND ZUFTA_MINGW_DLLS ${path})
endforeach()
file(COPY ${ZUFTA_MINGW_DLLS} DESTINATION ${ZUFTA_RUNTIME_DIR})

# Header-only libraries come from the build machine's /usr/include, but a package's own CMake
# file there would add -isystem /usr/include, which pulls glibc's headers into a mingw build. Each
# gets a folder of its own holding its headers alone, and a package file naming it.
function(zufta_host_headers package target)  # folders under /usr/include...
  set(root ${PROJECT_BINARY_DIR}/host-headers/${package})
  set(found TRUE)
  foreach(folder ${ARGN})
    if(EXISTS /usr/include/${folder})
      file(COPY /usr/include/${folder} DESTINATION ${root}/include)
    else()
      set(found FALSE)
    endif()
  endforeach()
  if(found)
    file(WRITE ${root}/${package}Config.cmake
         "if(NOT TARGET ${target})\n"
         "  add_library(${target} INTERFACE IMPORTED)\n"
         "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES\n"
         "                        \"${root}/include\")\n"
         "endif()\n")
    # The package's own version file, so that a version asked for is checked as on Linux.
    if(EXISTS /usr/share/cmake/${package}/${package}ConfigVersion.cmake)
      file(COPY /usr/share/cmake/${package}/${package}ConfigVersion.cmake DESTINATION ${root})
    endif()
    set(${package}_DIR ${root} CACHE PATH "${package}'s headers alone, for the Windows build" FORCE)
  endif()
endfunction()
zufta_host_headers(CLI11 CLI11::CLI11 CLI)
zufta_host_headers(nlohmann_json nlohmann_json::nlohmann_json nlohmann)

# GoogleTest is built from Debian's sources with the project's compiler: no mingw package has it.
set(ZUFTA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for the Windows build")

enable_language(RC)

# The version resource of a program (Explorer's Properties, Apps & features) and, when the
# application icon is given, its icon; and a manifest that asks for no elevation.
#   zufta_windows_resource(TARGET DESCRIPTION [ICON file.ico])
set(ZUFTA_PUBLISHER "Tarvik Software")
function(zufta_windows_resource target description)
  cmake_parse_arguments(arg "" "ICON" "" ${ARGN})
  set(ZUFTA_RC_TARGET ${target})
  set(ZUFTA_RC_DESCRIPTION ${description})
  set(ZUFTA_RC_ICON "")
  if(arg_ICON)
    set(ZUFTA_RC_ICON "1 ICON \"${arg_ICON}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest @ONLY)
  target_sources(${target} PRIVATE ${rc})
  if(arg_ICON)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${arg_ICON})
    add_dependencies(${target} zufta_ico)
  endif()
endfunction()

# The application icon, from the same vector art as the window's: the build machine's
# zufta-pictures (ZUFTA_HOST_PICTURES; scripts/build-windows builds it) renders it at the sizes
# Windows asks for, from 16 to 256 pixels, and icotool (icoutils) packs them into one .ico. A
# build without it (CI) makes programs without an icon.
set(ZUFTA_HOST_PICTURES "" CACHE FILEPATH "The build machine's zufta-pictures, for the .ico")
set(ZUFTA_ICON_ARGUMENT)
if(ZUFTA_HOST_PICTURES)
  find_program(ZUFTA_ICOTOOL icotool REQUIRED)
  set(ZUFTA_ICO ${PROJECT_BINARY_DIR}/icon/zufta.ico)
  set(pngs)
  set(icotool_files)
  foreach(size 16 20 24 32 40 48 64 128 256)
    set(png ${PROJECT_BINARY_DIR}/icon/zufta-${size}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${ZUFTA_HOST_PICTURES} --icon ${size} ${png}
      DEPENDS ${ZUFTA_HOST_PICTURES}
      COMMENT "Rendering the ${size} px application icon")
    list(APPEND pngs ${png})
    # The large ones stay PNG inside the .ico (Windows Vista and later read them), the rest
    # bitmaps.
    if(size GREATER_EQUAL 128)
      list(APPEND icotool_files --raw=${png})
    else()
      list(APPEND icotool_files ${png})
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${ZUFTA_ICO}
    COMMAND ${ZUFTA_ICOTOOL} --create --output=${ZUFTA_ICO} ${icotool_files}
    DEPENDS ${pngs}
    COMMENT "Packing the application icon into zufta.ico")
  add_custom_target(zufta_ico ALL DEPENDS ${ZUFTA_ICO})
  set(ZUFTA_ICON_ARGUMENT ICON ${ZUFTA_ICO})
endif()
