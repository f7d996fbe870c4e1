# The page's service address, checked when the build is configured. The page's content security
# policy admits connections to https origins and to the stand-in service at
# http://localhost:4000 alone, and the page appends request paths, which begin with "/", to the
# address as it stands: anything else would build a page whose every request fails.
# `cmake -DVELTARO_SERVICE_URL=... -P web/service-url.cmake` runs the same check on its own.
function(veltaro_check_service_url url)
  string(REGEX REPLACE "/+$" "" bare "${url}")
  set(https_origin "^https://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?$")
  if(NOT bare STREQUAL "http://localhost:4000" AND NOT bare MATCHES "${https_origin}")
    message(FATAL_ERROR
      "VELTARO_SERVICE_URL \"${url}\" is not an address the page can use: give an https:// "
      "origin (scheme and host, no path), such as https://api.example.com, or "
      "http://localhost:4000 for the stand-in service; the page's content security policy "
      "admits no other http address")
  endif()
  if(NOT bare STREQUAL url)
    message(FATAL_ERROR
      "VELTARO_SERVICE_URL \"${url}\" ends with \"/\"; request paths begin with one, so give "
      "the address without it: ${bare}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  veltaro_check_service_url("${VELTARO_SERVICE_URL}")
endif()
