# Writes the bytes of INPUT as a C++ array named NAME into OUTPUT, for a file
# the executable carries in itself (the window icon).
# Usage: cmake -DINPUT=FILE -DOUTPUT=FILE -DNAME=IDENTIFIER -P embed-bytes.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp" "// Written by the build from ${INPUT}.\nconstexpr unsigned char ${NAME}[] = {\n${bytes}\n};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
