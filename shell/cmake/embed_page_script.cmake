# Writes a C++ source whose function FUNCTION (namespace shell) returns the text of the page
# script INPUT, so that the script is kept as a .js file and compiled into the shell.
#   cmake -DINPUT=<script.js> -DOUTPUT=<source.cpp> -DHEADER=<header> -DFUNCTION=<name> -P ...
file(READ "${INPUT}" text)
string(FIND "${text}" ")js\"" raw_string_end)
if(NOT raw_string_end EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the text )js\" and cannot be embedded")
endif()
file(WRITE "${OUTPUT}"
  "// Generated at build time from ${INPUT}.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace shell {\n\n"
  "std::string_view ${FUNCTION}() {\n"
  "    return R\"js(${text})js\";\n"
  "}\n\n"
  "}  // namespace shell\n")
