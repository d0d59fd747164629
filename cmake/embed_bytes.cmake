# Writes a C++ header holding the bytes of INPUT as `inline constexpr unsigned char NAME[]` in
# namespace app.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(source ${INPUT} NAME)
file(WRITE ${OUTPUT} "// Generated at build time from ${source}.\n#pragma once\n\nnamespace app {\n\n"
     "inline constexpr unsigned char ${NAME}[] = {${bytes}};\n\n}  // namespace app\n")
