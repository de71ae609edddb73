# The engine's built-in glyph font "Corvane::SystemFont.png": drawn by
# tools/gen_fontimage.py from DejaVu Sans (fonts-dejavu-core) at build time
# and compiled into the engine as a byte array (engine/ui/systemfont.h).

# Debian's interpreter first: python3-pil is installed for it.
find_program(TAV_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TAV_PYTHON3 NAMES python3 REQUIRED)

set(tav_gen_fontimage ${PROJECT_SOURCE_DIR}/tools/gen_fontimage.py)
set(tav_systemfont_cpp ${PROJECT_BINARY_DIR}/generated/systemfont.cpp)
add_custom_command(
  OUTPUT ${tav_systemfont_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated
  COMMAND ${TAV_PYTHON3} ${tav_gen_fontimage} --system --cpp ${tav_systemfont_cpp}
  DEPENDS ${tav_gen_fontimage}
  COMMENT "Drawing the built-in system font"
  VERBATIM)
target_sources(engine PRIVATE ${tav_systemfont_cpp})
