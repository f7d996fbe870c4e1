# The Brotli decoder for the Windows build, made from the upstream tarball of Debian's brotli
# source package (the version of the Linux build's libbrotli-dev), which scripts/install-deps
# fetches into downloads/brotli/. Only the decoder and the parts it shares are built.
include(FetchContent)

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/brotli-source.sha256 brotli_checksum LIMIT_COUNT 1)
string(REGEX MATCH "^([0-9a-f]+)  (.+)$" brotli_checksum_line "${brotli_checksum}")
set(brotli_sha256 ${CMAKE_MATCH_1})
set(VELTARO_BROTLI_ARCHIVE ${PROJECT_SOURCE_DIR}/downloads/brotli/${CMAKE_MATCH_2} CACHE FILEPATH
    "The brotli source tarball, checked against cmake/brotli-source.sha256")
if(NOT EXISTS ${VELTARO_BROTLI_ARCHIVE})
  message(FATAL_ERROR "${VELTARO_BROTLI_ARCHIVE} is missing; run scripts/install-deps")
endif()

FetchContent_Declare(brotli_source URL ${VELTARO_BROTLI_ARCHIVE} URL_HASH SHA256=${brotli_sha256})
FetchContent_GetProperties(brotli_source)
if(NOT brotli_source_POPULATED)
  # Unpacked only: its own build would make the encoder and the tools as well.
  FetchContent_Populate(brotli_source)
endif()

file(GLOB brotli_decoder_sources ${brotli_source_SOURCE_DIR}/c/common/*.c
     ${brotli_source_SOURCE_DIR}/c/dec/*.c)
add_library(veltaro_brotli_decoder STATIC ${brotli_decoder_sources})
target_include_directories(veltaro_brotli_decoder SYSTEM PUBLIC
                           ${brotli_source_SOURCE_DIR}/c/include)
# Foreign code: its warnings are not ours to mend.
target_compile_options(veltaro_brotli_decoder PRIVATE -w)
