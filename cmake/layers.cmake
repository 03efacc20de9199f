# Layers the build enforces. Sources include each other by root-relative paths
# ("core/grid_machine.h"), but no library sees the source root: each one's include root
# is a folder of its own in the build tree holding a single link, <layer> -> the layer's
# source folder. A library therefore reaches its own headers and those of the libraries
# it links (their roots travel with the link, PUBLIC ones onwards to its users), and an
# include of any other layer fails to compile with "No such file or directory".
#
# The unit is the folder: libraries that share one (the three in app/, the two in
# frontend/) see each other's headers, as files in one folder always do. A folder
# inside another layer's folder (app/tools) gets a root of its own, without its parent
# (the parent's root still holds it).

# prisma_layer_root(<folder below the source root> <out var>)
# Makes the include root of <folder> and names it in <out var>.
function(prisma_layer_root folder out)
  string(REPLACE "/" "_" root_name "${folder}")
  set(root "${CMAKE_BINARY_DIR}/layer_roots/${root_name}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  set(link "${root}/${folder}")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" target)
    if(NOT target STREQUAL "${CMAKE_SOURCE_DIR}/${folder}")
      file(REMOVE "${link}")  # the build folder was made for a source tree elsewhere
    endif()
  endif()
  if(NOT IS_SYMLINK "${link}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${link}" SYMBOLIC)
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# prisma_layer(<target> <folder below the source root>)
# Gives <target> the include root of <folder> and the project's build flags.
function(prisma_layer target folder)
  prisma_layer_root("${folder}" root)
  target_include_directories(${target} PUBLIC "${root}")
  target_link_libraries(${target} PUBLIC prisma_build_flags)
endfunction()

# Every target defined in <dir> and the folders below it, into <out var>.
function(prisma_all_targets dir out)
  get_property(found DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    prisma_all_targets("${sub}" below)
    list(APPEND found ${below})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The hole the roots close must not open again: no target may name the source root as an
# include folder.
function(prisma_check_no_source_root)
  prisma_all_targets("${CMAKE_SOURCE_DIR}" targets)
  foreach(t ${targets})
    foreach(prop INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(dirs ${t} ${prop})
      if(dirs)
        foreach(d ${dirs})
          get_filename_component(d "${d}" ABSOLUTE)
          if(d STREQUAL CMAKE_SOURCE_DIR)
            message(FATAL_ERROR "${t} names the source root as an include folder: every layer "
                                "below it would be reachable without a link (use prisma_layer)")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endfunction()

# No two layers link each other, directly or through others: the layers are a stack. A
# cycle is refused when configuring, with the libraries that close it.
function(prisma_visit_links target path)
  get_property(done GLOBAL PROPERTY PRISMA_LINKS_CHECKED_${target})
  if(done)
    return()
  endif()
  if("${target}" IN_LIST path)
    list(APPEND path ${target})
    list(JOIN path " -> " shown)
    message(FATAL_ERROR "The layers link in a cycle: ${shown}")
  endif()
  list(APPEND path ${target})
  get_target_property(deps ${target} LINK_LIBRARIES)
  if(deps)
    foreach(dep ${deps})
      if(TARGET "${dep}" AND dep MATCHES "^prisma_")
        get_target_property(type ${dep} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
          prisma_visit_links(${dep} "${path}")
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY PRISMA_LINKS_CHECKED_${target} TRUE)
endfunction()

function(prisma_check_no_link_cycles)
  prisma_all_targets("${CMAKE_SOURCE_DIR}" targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(t MATCHES "^prisma_" AND type STREQUAL "STATIC_LIBRARY")
      prisma_visit_links(${t} "")
    endif()
  endforeach()
endfunction()
