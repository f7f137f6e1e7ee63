# Writes a C++ source that holds files as byte arrays, for data a library
# carries inside itself (run with cmake -P).
#   -DOUTPUT=file.cpp -DHEADER=path/of/the/declaring/header.h
#   -DNAMESPACE=ns -DFUNCTION=Name -DFILES="a;b;c"
# The function returns std::span<const EmbeddedFile> over {name, data, size},
# the name being the file's name without its folder.
set(_body "")
set(_table "")
set(_n 0)
foreach(_file IN LISTS FILES)
  get_filename_component(_name ${_file} NAME)
  file(READ ${_file} _hex HEX)
  string(LENGTH "${_hex}" _len)
  math(EXPR _size "${_len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(APPEND _body "const unsigned char kFile${_n}[] = {${_bytes}0};\n")
  string(APPEND _table "    {\"${_name}\", kFile${_n}, ${_size}},\n")
  math(EXPR _n "${_n} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Written by cmake/embed_files.cmake; not in the tree.
#include \"${HEADER}\"

namespace ${NAMESPACE} {
namespace {
${_body}
const EmbeddedFile kFiles[] = {
${_table}};
}  // namespace

std::span<const EmbeddedFile> ${FUNCTION}() { return kFiles; }

}  // namespace ${NAMESPACE}
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
