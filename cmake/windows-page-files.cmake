# The Windows build compiles in the page files that the Linux build embedded: its generated
# source is plain C++ data, while making it takes the web build (Node) and the embedder (a host
# program built with GLib and the Brotli encoder). Both programs so carry the very same bytes.
set(VELTARO_LINUX_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH
    "The Linux build whose embedded page files the Windows build compiles in")
set(embedded_source ${VELTARO_LINUX_BUILD_DIR}/generated/embedded_assets.cpp)
if(NOT EXISTS ${embedded_source})
  message(FATAL_ERROR "${embedded_source} is missing: build the Linux build first "
                      "(scripts/build builds it before this one)")
endif()
# Named as a source, it is compiled again whenever the Linux build makes it anew.
add_library(veltaro_embedded_assets STATIC ${embedded_source})
target_link_libraries(veltaro_embedded_assets PUBLIC veltaro_app)

# For the tests: the decoded files that the Linux build wrote, and their paths.
set(VELTARO_WEB_DIR ${VELTARO_LINUX_BUILD_DIR}/web CACHE INTERNAL "The built page files, decoded")
set(VELTARO_PAGE_FILES ${PROJECT_SOURCE_DIR}/web/page-files.json CACHE INTERNAL
    "The page files' paths, by role")
