# Writes the linker options that keep in the host, and export to a module, every symbol the
# module leaves undefined. Versioned symbols come from system libraries and are passed over.
# Run as: cmake -DNM=nm -DMODULE=module.so -DOUT=file -P ModuleExports.cmake
execute_process(COMMAND ${NM} -D --undefined-only --format=posix ${MODULE}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list the undefined symbols of ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(options "")
set(symbols "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ @]+) U")
    set(symbol ${CMAKE_MATCH_1})
    string(APPEND options "-u ${symbol}\n")
    string(APPEND symbols "  ${symbol};\n")
  endif()
endforeach()
file(WRITE ${OUT}.list "{\n${symbols}};\n")
file(WRITE ${OUT}.tmp "${options}--dynamic-list=${OUT}.list\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
