# The release date and the publisher, read from the files of debian/ that hold them once for the
# package and every plain build alike (the version is upstream's own, in project()):
#   debian/changelog, its newest entry: DULM_RELEASE_DATE (2026-12-23) and DULM_RELEASE_EPOCH
#     (its seconds, what dated outputs are given as SOURCE_DATE_EPOCH, so a build of the same
#     tree writes the same bytes on any day);
#   debian/control: DULM_HOMEPAGE and DULM_DEVELOPER (the maintainer's name);
#   and from the homepage, DULM_SCREENSHOT_URL: where the site publishes docs/start-screen.png.
set(debian_dir ${CMAKE_CURRENT_LIST_DIR}/../debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${debian_dir}/changelog ${debian_dir}/control)

# The first line of FILE that matches REGEX, its first group in VARIABLE; fatal when none does.
function(dulm_first_match file regex variable)
  file(STRINGS ${file} lines REGEX "${regex}")
  list(LENGTH lines count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${file}: no line matches ${regex}")
  endif()
  list(GET lines 0 line)
  string(REGEX MATCH "${regex}" match "${line}")
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

dulm_first_match(${debian_dir}/changelog "^ -- .*>  (.+)$" changelog_date)
foreach(pair "EPOCH;+%s" "DATE;+%F")
  list(GET pair 0 name)
  list(GET pair 1 format)
  execute_process(COMMAND date -u -d "${changelog_date}" ${format}
    OUTPUT_VARIABLE DULM_RELEASE_${name} OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

dulm_first_match(${debian_dir}/control "^Homepage: (.+)$" DULM_HOMEPAGE)
string(REGEX REPLACE "/+$" "" site "${DULM_HOMEPAGE}")
set(DULM_SCREENSHOT_URL "${site}/screenshots/start-screen.png")
dulm_first_match(${debian_dir}/control "^Maintainer: ([^<]*[^< ]) *<" DULM_DEVELOPER)
