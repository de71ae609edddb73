# tav_sanitized_programs(): in a sanitizer build (TAV_SANITIZE or TAV_FUZZ),
# every program made after the call in this folder and below links the
# sanitizers' defaults of cmake/sanitizer_options.cpp, so that they hold
# however the program is started: by CTest, by a test, or by hand.
function(tav_sanitized_programs)
  if(TAV_SANITIZE OR TAV_FUZZ)
    add_library(tav_sanitizer_options OBJECT ${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.cpp)
    link_libraries(tav_sanitizer_options)
  endif()
endfunction()
