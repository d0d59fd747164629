# The source release, trelvo-<version>.tar.xz (`cmake --build build --target package_source`):
# the files git tracks, as they are in the source folder, under one folder trelvo-<version>/.
# Outside a git checkout (an unpacked release, say) every file of the source folder but build
# folders (those holding a CMakeCache.txt) goes in instead. The archive lists its files by name,
# with no owner and with SOURCE_DATE_EPOCH's time (else the last commit's), so that the same
# files make the same archive.
#
#   cmake -DSOURCE_DIR=. -DBINARY_DIR=build -DNAME=trelvo-1.0.0 -P cmake/source_release.cmake

cmake_minimum_required(VERSION 3.25)

set(stage_parent "${BINARY_DIR}/source_release")
set(stage "${stage_parent}/${NAME}")
set(archive "${BINARY_DIR}/${NAME}.tar.xz")
file(REMOVE_RECURSE "${stage_parent}")
file(MAKE_DIRECTORY "${stage}")

set(files)
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE not_git
                  ERROR_QUIET)
  if(NOT not_git)
    cmake_path(COMPARE "${top}" EQUAL "${SOURCE_DIR}" is_top)
    if(NOT is_top)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${SOURCE_DIR}" source_real)
      cmake_path(COMPARE "${top}" EQUAL "${source_real}" is_top)
    endif()
  endif()
endif()
if(GIT AND NOT not_git AND is_top)
  # One name a line, as it stands (a name holding a line end or a ";" would not survive this,
  # and none does).
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" -c core.quotePath=false ls-files
                  OUTPUT_VARIABLE listed COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" files "${listed}")
  if(epoch STREQUAL "")
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  message(STATUS "Source release: the ${NAME} files git tracks")
else()
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
  set(build_folders)
  foreach(file IN LISTS found)
    if(file MATCHES "(^|/)CMakeCache\\.txt$")
      cmake_path(GET file PARENT_PATH folder)
      if(NOT folder STREQUAL "")  # built in the source folder itself: nothing to tell apart
        list(APPEND build_folders "${folder}/")
      endif()
    endif()
  endforeach()
  foreach(file IN LISTS found)
    set(keep TRUE)
    foreach(folder IN LISTS build_folders)
      string(FIND "${file}" "${folder}" at)
      if(at EQUAL 0)
        set(keep FALSE)
      endif()
    endforeach()
    if(file MATCHES "(^|/)\\.git(/|$)")
      set(keep FALSE)
    endif()
    if(keep)
      list(APPEND files "${file}")
    endif()
  endforeach()
  message(STATUS "Source release: not a git checkout, so every file but the build folders")
endif()

foreach(file IN LISTS files)
  if(file STREQUAL "" OR NOT EXISTS "${SOURCE_DIR}/${file}")
    continue()  # tracked, but deleted in the folder
  endif()
  cmake_path(GET file PARENT_PATH folder)
  file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${stage}/${folder}")
endforeach()

set(tar_options --sort=name --owner=0 --group=0 --numeric-owner)
if(NOT epoch STREQUAL "")
  list(APPEND tar_options --mtime=@${epoch})
endif()
execute_process(COMMAND tar ${tar_options} -C "${stage_parent}" -cJf "${archive}.part" "${NAME}"
                COMMAND_ERROR_IS_FATAL ANY)
file(RENAME "${archive}.part" "${archive}")
file(REMOVE_RECURSE "${stage_parent}")
message(STATUS "Source release: ${archive}")
