# Run by the install rules, first with trelvo_record=begin and last with trelvo_record=end, to
# keep what the uninstall target (cmake/uninstall.cmake) takes away: the files of the last
# install, as CMake lists them for install_manifest.txt, in install_files.txt, and the folders
# an install made, in install_folders.txt, both in the build folder. The installs CPack makes
# into its staging folder (the package target) are not recorded: CPack writes
# install_manifest.txt too, which would then name the staging folder's files, not those a user
# installed.
#
# Set by the rule: trelvo_binary_dir, and at begin trelvo_install_folders (the folders the files
# go to, relative to the prefix or absolute).

cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE trelvo_prefix)
string(FIND "$ENV{DESTDIR}${trelvo_prefix}/" "${trelvo_binary_dir}/_CPack_Packages/" trelvo_at)
if(trelvo_at EQUAL 0)
  return()
endif()

if(trelvo_record STREQUAL "begin")
  # The folders the files go to that are not there yet, and those above them up to the first
  # that is.
  set(trelvo_new_folders)
  foreach(folder IN LISTS trelvo_install_folders)
    cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${trelvo_prefix}" NORMALIZE)
    set(folder "$ENV{DESTDIR}${folder}")
    while(NOT EXISTS "${folder}")
      list(APPEND trelvo_new_folders "${folder}")
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
  endforeach()
else()
  string(REPLACE ";" "\n" files "${CMAKE_INSTALL_MANIFEST_FILES}")
  file(WRITE "${trelvo_binary_dir}/install_files.txt" "${files}")
  # With the folders earlier installs of this build made that are still there, which this one
  # found in place.
  set(folders_file "${trelvo_binary_dir}/install_folders.txt")
  if(EXISTS "${folders_file}")
    file(STRINGS "${folders_file}" earlier)
    foreach(folder IN LISTS earlier)
      if(IS_DIRECTORY "${folder}")
        list(APPEND trelvo_new_folders "${folder}")
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES trelvo_new_folders)
  string(REPLACE ";" "\n" folders "${trelvo_new_folders}")
  file(WRITE "${folders_file}" "${folders}")
endif()
