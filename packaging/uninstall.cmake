# Undoes the last `cmake --install` of a build folder: removes the files its manifest lists, then
# every folder below the prefix that this leaves empty, deepest first. A folder that still holds
# other files stays and is named; the prefix itself always stays.
#   cmake -DMANIFEST=BUILD/install_manifest.txt -DPREFIX=/usr/local -P uninstall.cmake
# DESTDIR, when set, is taken as the install took it.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist")
endif()
set(top "$ENV{DESTDIR}${PREFIX}")
file(STRINGS "${MANIFEST}" files)

set(folders)
set(removed_files 0)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    math(EXPR removed_files "${removed_files} + 1")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  string(FIND "${folder}/" "${top}/" at)
  while(at EQUAL 0 AND NOT folder STREQUAL top)
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
    string(FIND "${folder}/" "${top}/" at)
  endwhile()
endforeach()

# A folder's subfolders sort after it, so the reversed order empties children first.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
set(removed_folders 0)
foreach(folder IN LISTS folders)
  file(GLOB entries LIST_DIRECTORIES true "${folder}/*")  # hidden files too
  if(NOT IS_DIRECTORY "${folder}")
    continue()
  elseif(entries)
    message(STATUS "Kept ${folder}: it holds other files")
  else()
    file(REMOVE_RECURSE "${folder}")
    math(EXPR removed_folders "${removed_folders} + 1")
  endif()
endforeach()
message(STATUS "Removed ${removed_files} files and ${removed_folders} folders")
