# One set of warnings for every target of the project. CI builds with them as errors (the debug and
# asan presets), so that a warning cannot creep in unseen.
option(MESTIVA_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(mestiva_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
    if(MESTIVA_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(MESTIVA_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()
