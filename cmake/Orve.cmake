# One static library per source folder; its sources are every .cpp/.h in it.
function(orve_library target folder)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_compile_definitions(${target} PUBLIC ORVE_VERSION="${PROJECT_VERSION}"
    PROJECT_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} PROJECT_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    PROJECT_VERSION_PATCH=${PROJECT_VERSION_PATCH})
endfunction()

# How many test cases of one suite share a process under CTest (larger suites are sharded).
set(ORVE_CASOS_POR_PROCESO 4 CACHE STRING "Test cases of one suite run in one CTest process")

# One test executable per subsystem. After each build its CTest entries are written anew from
# its list of cases (cmake/OrveCTest.cmake): one entry per suite, or per shard of a large suite.
# A single case runs with `bin/<target> --gtest_filter=Suite.Case`.
function(orve_test target folder)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(${target} PRIVATE orve_test_support ${ARG_DEPS})
  set(entradas "${CMAKE_CURRENT_BINARY_DIR}/${target}_ctest.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${entradas}
            -D MAX=${ORVE_CASOS_POR_PROCESO} -P ${CMAKE_SOURCE_DIR}/cmake/OrveCTest.cmake
    BYPRODUCTS ${entradas}
    VERBATIM)
  # CTest reads the entries when it runs; an executable not built yet shows as one failing entry.
  set(incluir "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE ${incluir}
    "if(EXISTS \"${entradas}\")\n"
    "  include(\"${entradas}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${incluir})
endfunction()
