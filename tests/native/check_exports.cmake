# Fails unless the library's dynamic symbol table defines exactly the names
# of EXPECTED (a ;-list): nm -D --defined-only, the names column.
# Usage: cmake -DNM=<nm> -DLIBRARY=<lib.so> -DEXPECTED=<a;b> -P check_exports.cmake
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not read ${LIBRARY}")
endif()
string(REGEX REPLACE "\n$" "" table "${table}")
string(REPLACE "\n" ";" rows "${table}")
set(exported "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE " .*" "" name "${row}")
  list(APPEND exported "${name}")
endforeach()
list(SORT exported)
list(SORT EXPECTED)
if(NOT exported STREQUAL EXPECTED)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${exported}\nbut should export exactly\n  ${EXPECTED}")
endif()
message(STATUS "exports: ${exported}")
