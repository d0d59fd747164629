# Takes away what the last `cmake --install` of a build put in place (`cmake --build build
# --target uninstall`, as root where that install was): its files, as CMake listed them for
# install_manifest.txt, then, once empty, the folders installs of this build made (both kept by
# cmake/install_record.cmake). Folders that were there before stay, and so does a file or folder
# someone has put beside ours since.
#
#   cmake -DBINARY_DIR=build -P cmake/uninstall.cmake

cmake_minimum_required(VERSION 3.25)

set(manifest "${BINARY_DIR}/install_files.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to uninstall: no ${manifest} (cmake --install writes it)")
endif()

file(STRINGS "${manifest}" files)
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(FATAL_ERROR "Could not remove ${file}")
    endif()
  else()
    message(STATUS "Already gone: ${file}")
  endif()
endforeach()

# The deepest first, so that a folder whose only content was a folder of ours goes too.
set(folders_file "${BINARY_DIR}/install_folders.txt")
set(kept)
if(EXISTS "${folders_file}")
  file(STRINGS "${folders_file}" folders)
  list(SORT folders)
  list(REVERSE folders)
  foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY "${folder}" OR IS_SYMLINK "${folder}")
      continue()
    endif()
    file(GLOB content LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
    if(content)
      list(APPEND kept "${folder}")
    else()
      message(STATUS "Removing: ${folder}/")
      file(REMOVE_RECURSE "${folder}")
    endif()
  endforeach()
  list(JOIN kept "\n" kept)
  file(WRITE "${folders_file}" "${kept}")
endif()

# Done: a second run finds nothing to take away.
file(REMOVE "${manifest}")
