# Layer libraries: one static library per layer, compiled against an include tree that holds
# only the folders the layer may use, and linked only to the layers below it.

# veltrax_layer(NAME [QT] [FOLDER dir...] [EXCLUDE file...] [EXCLUDE_FOLDERS dir...]
#               [SOURCES file...] [SEES path...] [EXTRA file...] [DEPENDS target...])
#   FOLDER   folders whose .cpp files (recursively, new files included) make the library;
#            a core layer leaves out every qt/ subfolder, a QT layer takes its headers too
#   SEES     folders or files (relative to the source root) the layer adds to what the
#            layers below it see; they are linked into build/layers/NAME
#   DEPENDS  the layers (and external libraries) directly below
# A layer whose folders hold no source yet is an interface library that only passes its
# layers below on, so the next layer up can always name it.
function(veltrax_layer name)
  cmake_parse_arguments(L "QT" "" "FOLDER;EXCLUDE;EXCLUDE_FOLDERS;SOURCES;SEES;EXTRA;DEPENDS" ${ARGN})
  set(sources ${L_SOURCES})
  set(headers "")
  foreach(folder ${L_FOLDER})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
    if(L_QT)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
      list(APPEND headers ${found})
    endif()
  endforeach()
  if(NOT L_QT)
    list(FILTER sources EXCLUDE REGEX "/qt/")
  endif()
  foreach(folder ${L_EXCLUDE_FOLDERS})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/")
  endforeach()
  if(L_EXCLUDE)
    list(REMOVE_ITEM sources ${L_EXCLUDE})
  endif()

  set(tree ${CMAKE_BINARY_DIR}/layers/${name})
  foreach(path ${L_SEES})
    get_filename_component(parent ${tree}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${tree}/${path} AND NOT IS_SYMLINK ${tree}/${path})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${tree}/${path} SYMBOLIC)
    endif()
  endforeach()

  if(sources)
    add_library(${name} STATIC ${sources} ${headers} ${L_EXTRA})
    target_compile_options(${name} PRIVATE ${VELTRAX_WARNINGS})
    target_link_libraries(${name} PUBLIC ${L_DEPENDS})
    if(L_SEES)
      target_include_directories(${name} PUBLIC ${tree})
    endif()
    if(L_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
      # moc reruns only for the files it saw last time: when a file arrives or goes (the
      # globs above changed), the next build runs it again over all of them.
      set(seen ${CMAKE_BINARY_DIR}/layers/${name}.moc-inputs)
      string(JOIN "\n" inputs ${sources} ${headers})
      set(before "")
      if(EXISTS ${seen})
        file(READ ${seen} before)
      endif()
      if(NOT inputs STREQUAL before)
        file(WRITE ${seen} "${inputs}")
        file(REMOVE ${CMAKE_BINARY_DIR}/${name}_autogen/timestamp)
      endif()
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_DEPENDS})
    if(L_SEES)
      target_include_directories(${name} INTERFACE ${tree})
    endif()
  endif()
endfunction()

# veltrax_top(TARGET LIBRARY...): a program or test on top of the layers; it sees the whole
# source tree (its own folder included).
function(veltrax_top target)
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${VELTRAX_WARNINGS})
endfunction()
