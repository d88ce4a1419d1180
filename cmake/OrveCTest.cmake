# Writes the CTest entries of one test executable (run after each build of it):
#   cmake -D EXE=<test program> -D OUT=<file to write> -D MAX=<cases per process> -P OrveCTest.cmake
# One entry per test suite, run as `EXE --gtest_filter=Suite.*`, so a suite's cases share one
# process; a suite of more than MAX cases is split into shards with GoogleTest's own sharding
# (GTEST_TOTAL_SHARDS / GTEST_SHARD_INDEX). A failing entry prints the suite's GoogleTest output,
# which names the failing case.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${EXE} --gtest_list_tests
  OUTPUT_VARIABLE salida
  ERROR_VARIABLE errores
  RESULT_VARIABLE resultado
  TIMEOUT 60)
if(NOT resultado EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${resultado}):\n${errores}")
endif()

# Only suite names and counts are needed: drop the parameter comments and every character that
# CMake's lists would read as structure.
string(REGEX REPLACE "#[^\n]*" "" salida "${salida}")
string(REGEX REPLACE "[][;\\\\]" "_" salida "${salida}")
string(REPLACE "\n" ";" lineas "${salida}")

set(suites "")
foreach(linea IN LISTS lineas)
  if(linea MATCHES "^([^ ].*)\\.[ ]*$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(casos_${suite} 0)
  elseif(linea MATCHES "^  [^ ]")
    math(EXPR casos_${suite} "${casos_${suite}} + 1")
  endif()
endforeach()

set(texto "# Written by OrveCTest.cmake from ${EXE} --gtest_list_tests; do not edit.\n")
foreach(suite IN LISTS suites)
  set(casos ${casos_${suite}})
  if(casos EQUAL 0)
    continue()
  endif()
  math(EXPR partes "(${casos} + ${MAX} - 1) / ${MAX}")
  if(partes LESS_EQUAL 1)
    string(APPEND texto
      "add_test([=[${suite}]=] \"${EXE}\" [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES ENVIRONMENT \"QT_QPA_PLATFORM=offscreen\")\n")
  else()
    math(EXPR ultima "${partes} - 1")
    foreach(i RANGE ${ultima})
      math(EXPR n "${i} + 1")
      set(nombre "${suite} (${n}/${partes})")
      string(APPEND texto
        "add_test([=[${nombre}]=] \"${EXE}\" [=[--gtest_filter=${suite}.*]=])\n"
        "set_tests_properties([=[${nombre}]=] PROPERTIES ENVIRONMENT "
        "\"QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${partes};GTEST_SHARD_INDEX=${i}\")\n")
    endforeach()
  endif()
endforeach()
file(WRITE "${OUT}" "${texto}")
