# The home folder that the window suites run in (cmake -P, with HOME its
# path): STEP=empty makes it anew and empty; STEP=check fails, naming what
# the suites left in it.
if(STEP STREQUAL "empty")
  file(REMOVE_RECURSE "${HOME}")
  file(MAKE_DIRECTORY "${HOME}")
elseif(STEP STREQUAL "check")
  file(GLOB_RECURSE Left LIST_DIRECTORIES true "${HOME}/*")
  if(Left)
    list(JOIN Left "\n  " Shown)
    message(FATAL_ERROR "The window suites left in their home folder:\n  ${Shown}")
  endif()
else()
  message(FATAL_ERROR "STEP is empty or check")
endif()
