# tav_layer(NAME DIRS dir... [DEPS lib...] [EXCLUDE file...])
#
# Builds one layer of the system as a library from every .cpp file in the
# given folders (relative to the top of the tree). A layer without sources
# yet becomes an interface library so the layers above can still name it.
#
# In the test builds a layer is a shared library: the game, the tools and
# the two hundred test programs each link the layers, and a static copy of
# the layers (with its debug information) in every one of them took
# gigabytes of disk and much of the build's time. With TAV_STATIC_LAYERS a
# layer is a static library linked into each program instead: the build a
# player makes (./run.sh) and the fuzz build. The engine's calls between
# its own functions then go straight, not through the dynamic linker's
# tables, and the compiler may inline them (in a shared library any
# exported function may be replaced at load, so it may not): the hot
# paths, such as the sprite controllers' pass, run as fast as the code
# allows. The game then needs no library of ours at run time and can be
# moved with its content folder.
#
# Objects that register themselves from static initialisers (the puzzle
# factories) must not be dropped by the linker, so programs link the layers
# through tav_link_layers(), which pulls every object of each static archive
# in, and a shared layer is always loaded by the programs that name it
# (LINKER:--no-as-needed, set at the top of the tree).
option(TAV_STATIC_LAYERS "Build the layers as static libraries linked into each program" OFF)
if(TAV_FUZZ)
  set(TAV_STATIC_LAYERS ON)
endif()

function(tav_layer NAME)
  cmake_parse_arguments(L "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(srcs)
  foreach(d IN LISTS L_DIRS)
    file(GLOB s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  foreach(f IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/${f})
  endforeach()
  if(srcs)
    if(TAV_STATIC_LAYERS)
      add_library(${NAME} STATIC ${srcs})
    else()
      add_library(${NAME} SHARED ${srcs})
    endif()
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    tav_link_deps(${NAME} PUBLIC ${L_DEPS})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    tav_link_deps(${NAME} INTERFACE ${L_DEPS})
  endif()
endfunction()

# Every link to a static layer goes through the whole-archive feature, so the
# same layer is never named both with and without it.
function(tav_link_deps TARGET SCOPE)
  foreach(lib IN LISTS ARGN)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_link_libraries(${TARGET} ${SCOPE} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      target_link_libraries(${TARGET} ${SCOPE} ${lib})
    endif()
  endforeach()
endfunction()

# Links a program against layers, keeping every object of each static layer.
function(tav_link_layers TARGET)
  tav_link_deps(${TARGET} PRIVATE ${ARGN})
endfunction()
