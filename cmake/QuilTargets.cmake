# quil_library(NAME SOURCES ... [LIBS ...]): a static library of the system, its headers under src/.
function(quil_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# Tells a test target where the project's data and the build tree are: QUIL_DATA_DIR and
# QUIL_BUILD_DIR, as string literals.
function(quil_test_folders target)
  target_compile_definitions(${target} PRIVATE QUIL_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
    QUIL_BUILD_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# quil_test(NAME SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT SECONDS]): a GoogleTest program
# registered with CTest, each of its tests failed after SECONDS when given. Nothing is built
# when BUILD_TESTING is off.
function(quil_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest quil_test_main)
  set(labels)
  if(ARG_LABELS)
    set(labels LABELS ${ARG_LABELS})
  endif()
  if(ARG_TIMEOUT)
    list(APPEND labels TIMEOUT ${ARG_TIMEOUT})
  endif()
  quil_test_folders(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 300 PROPERTIES ${labels})
endfunction()

# quil_benchmark(NAME SOURCES ... [LIBS ...]): a Google Benchmark program; it prints figures and gates nothing.
function(quil_benchmark name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# quil_font_source(OUT INPUT VAR ROWS): turns a font text file (a hex code, then its rows) into a C++ array.
function(quil_font_source out input var rows)
  file(STRINGS ${input} lines REGEX "^[0-9A-Fa-f][0-9A-Fa-f]( [0-9A-Fa-f][0-9A-Fa-f])+$")
  list(LENGTH lines count)
  if(NOT count EQUAL 256)
    message(FATAL_ERROR "${input}: expected 256 glyph lines, found ${count}")
  endif()
  set(body "")
  foreach(line IN LISTS lines)
    string(SUBSTRING "${line}" 3 -1 bytes)
    string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "0x\\1," bytes "${bytes}")
    string(REPLACE " " "" bytes "${bytes}")
    string(APPEND body "  ${bytes}\n")
  endforeach()
  math(EXPR size "256 * ${rows}")
  file(WRITE ${out}.tmp "// Generated from ${input}; do not edit.\n#include <cstdint>\nextern const std::uint8_t ${var}[${size}] = {\n${body}};\n")
  configure_file(${out}.tmp ${out} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
endfunction()
