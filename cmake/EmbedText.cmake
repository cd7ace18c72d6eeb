# Writes IN's bytes as a C array named VAR into OUT, byte for byte.
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT} "extern const char ${VAR}[];\nconst char ${VAR}[] = {${bytes}0x00};\n")
