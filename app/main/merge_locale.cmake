# OUT = the engine's language file ENGINE followed by the main program's
# entries APP (lines of the [DATA] section, which the engine file ends with).
file(READ ${ENGINE} engine_text)
file(READ ${APP} app_text)
string(REGEX REPLACE "[\r\n]+$" "" engine_text "${engine_text}")
file(WRITE ${OUT} "${engine_text}\r\n${app_text}")
