# How a Debian version of the package names upstream's release (project() holds upstream's).
# The upstream release a Debian version names: without its epoch (2:), its Debian revision (-1),
# and what marks a release before it (~rc1) or a change after it (+nmu1).
function(dulm_upstream_release debian_version variable)
  string(REGEX REPLACE "^[0-9]+:" "" version "${debian_version}")
  string(REGEX REPLACE "-[^-]*$" "" version "${version}")
  string(REGEX REPLACE "[~+].*$" "" version "${version}")
  set(${variable} "${version}" PARENT_SCOPE)
endfunction()
