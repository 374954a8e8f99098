# The C++ runtime (libstdc++ and libgcc's unwinder) linked into the programs and libraries
# that every picture loads, instead of loading and relocating libstdc++.so and libgcc_s.so in
# each process: that costs about 0.6 ms a start, a fifth of a small picture's whole run. The
# copies stay private (each shared library exports only its own calls), and nothing of the
# runtime crosses between them but plain memory, which all take from the same C allocator. Sanitizer builds keep the shared
# runtime, whose allocation calls the sanitizers replace.
if(VANTREL_SANITIZE OR VANTREL_SANITIZE_THREADS)
  set(vantrelStaticCxxDefault OFF)
else()
  set(vantrelStaticCxxDefault ON)
endif()
option(VANTREL_STATIC_CXX_RUNTIME "Link libstdc++ and libgcc into vantrel-cli and the graphics libraries"
       ${vantrelStaticCxxDefault})

function(vantrel_static_cxx_runtime target)
  if(NOT VANTREL_STATIC_CXX_RUNTIME)
    return()
  endif()
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,libstdc++.a:libgcc.a:libgcc_eh.a)
  endif()
endfunction()
