# Copies a sample puzzle definition (SRC) to the developers' puzzle menu's
# definition (DST), laying a puzzle drawn on the test picture "background"
# on the table top "puzzle_table" instead. Run with cmake -P.
file(READ "${SRC}" text)
string(REGEX REPLACE "(^|\n)([ \t]*[Bb][Aa][Cc][Kk][Gg][Rr][Oo][Uu][Nn][Dd][ \t]+)background([ \t\r\n])"
       "\\1\\2puzzle_table\\3" text "${text}")
file(WRITE "${DST}" "${text}")
