# Links for the Windows tests. Wine cannot make a reparse point itself, but shows the host's
# symbolic link to a folder as one, so the build makes them, afresh at each configure:
#   folder/                       an empty folder, which the links to be refused lead to
#   link -> folder                in the place of a file or of the program's own folder
#   linked-folder/Veltaro -> ../folder
#   linked-file/Veltaro/veltaro.conf -> ../../folder
#   roaming-link -> roaming/      a link above the program's own folder, which is accepted
set(VELTARO_LINK_FIXTURES ${CMAKE_BINARY_DIR}/link-fixtures)
file(REMOVE_RECURSE ${VELTARO_LINK_FIXTURES})
file(MAKE_DIRECTORY ${VELTARO_LINK_FIXTURES}/folder ${VELTARO_LINK_FIXTURES}/linked-folder
     ${VELTARO_LINK_FIXTURES}/linked-file/Veltaro ${VELTARO_LINK_FIXTURES}/roaming)
file(CREATE_LINK folder ${VELTARO_LINK_FIXTURES}/link SYMBOLIC)
file(CREATE_LINK ../folder ${VELTARO_LINK_FIXTURES}/linked-folder/Veltaro SYMBOLIC)
file(CREATE_LINK ../../folder ${VELTARO_LINK_FIXTURES}/linked-file/Veltaro/veltaro.conf SYMBOLIC)
file(CREATE_LINK roaming ${VELTARO_LINK_FIXTURES}/roaming-link SYMBOLIC)
