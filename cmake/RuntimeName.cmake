# The name a shared library is loaded by at run time (its SONAME, else its real path), for
# code that opens it on first need instead of linking it.
function(vantrel_runtime_name library out)
  list(GET library 0 file)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${file} OUTPUT_VARIABLE headers ERROR_QUIET)
  if(headers MATCHES "SONAME +([^\n ]+)")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    file(REAL_PATH ${file} path)
    set(${out} ${path} PARENT_SCOPE)
  endif()
endfunction()
