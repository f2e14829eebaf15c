# Unity builds: a target's sources are compiled a batch at a time, each batch as one translation
# unit, so that the Qt and QCoro headers and their templates are parsed and instantiated once per
# batch instead of once per file. Names in anonymous namespaces are then shared within a batch:
# two files of one target may not define the same helper.
option(MESTIVA_UNITY_BUILD "Compile each test executable's files in batches" ON)
set(MESTIVA_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch")

function(mestiva_unity target)
  if(MESTIVA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MESTIVA_UNITY_BATCH_SIZE})
    # GCC takes a source file glued into a batch for a header, and warns on its anonymous-namespace
    # types used by templates as it would in a header shared by several files.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()
