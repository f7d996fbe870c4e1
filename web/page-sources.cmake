# The page's source files, checked when the build is configured: without this, a page that
# lacks one of them would be built and embedded without a word.
# `cmake "-DVELTARO_PAGE_SOURCES=a;b" -P web/page-sources.cmake` runs the same check on its own.
function(veltaro_require_page_sources)
  set(missing)
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
      list(APPEND missing "${file}")
    endif()
  endforeach()
  list(LENGTH missing count)
  list(JOIN missing ", " named)
  if(count EQUAL 1)
    message(FATAL_ERROR "The page source ${named} is missing; the page cannot be built without it")
  elseif(count GREATER 1)
    message(FATAL_ERROR "The page sources ${named} are missing; the page cannot be built without them")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  veltaro_require_page_sources(${VELTARO_PAGE_SOURCES})
endif()
