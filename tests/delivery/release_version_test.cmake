# The release in project() agrees with debian/changelog's newest entry, and every form of Debian
# version names its upstream release: run as cmake -DPROJECT_VERSION=V -DCHANGELOG=FILE -P.

# The upstream release a Debian version names: without its epoch (2:), its Debian revision (-1),
# and what marks a release before it (~rc1) or a change after it (+nmu1).
function(dulm_upstream_release debian_version variable)
  string(REGEX REPLACE "^[0-9]+:" "" version "${debian_version}")
  string(REGEX REPLACE "-[^-]*$" "" version "${version}")
  string(REGEX REPLACE "[~+].*$" "" version "${version}")
  set(${variable} "${version}" PARENT_SCOPE)
endfunction()

# Debian version, then the upstream release it names.
set(forms
  1.0.0 1.0.0
  1.0.0-1 1.0.0
  1.0.1~rc1 1.0.1
  1.0.1~rc1-2 1.0.1
  1.0.0+nmu1 1.0.0
  1.0.0-1+deb12u1 1.0.0
  2:1.0.0-1 1.0.0
  1.0.0+git20270101-0.1 1.0.0)
while(forms)
  list(POP_FRONT forms debian expected)
  dulm_upstream_release(${debian} upstream)
  if(NOT upstream STREQUAL expected)
    message(SEND_ERROR "${debian}: upstream ${upstream}, not ${expected}")
  endif()
endwhile()

file(STRINGS ${CHANGELOG} entries REGEX "^dulm \\(")
list(GET entries 0 newest)
string(REGEX MATCH "^dulm \\(([^)]+)\\)" match "${newest}")
dulm_upstream_release(${CMAKE_MATCH_1} upstream)
if(NOT upstream STREQUAL PROJECT_VERSION)
  message(SEND_ERROR "debian/changelog's newest entry (${CMAKE_MATCH_1}) is not of release "
    "${PROJECT_VERSION} (project() in CMakeLists.txt)")
endif()
