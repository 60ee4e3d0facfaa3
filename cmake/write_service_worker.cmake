# Writes the browser build's service worker (app/web/sw.js.in) into the site
# folder with the build's content hash: the SHA-256 of every file it caches,
# so that any change to the page, the game or its data names a new cache.
#
#   cmake -DSITE=build/web/site -DTEMPLATE=app/web/sw.js.in -DFILES="index.html;..." -P write_service_worker.cmake
foreach(_var SITE TEMPLATE FILES)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "write_service_worker.cmake: ${_var} is not set")
  endif()
endforeach()
set(_hashes "")
set(_list "'./'")
foreach(_file IN LISTS FILES)
  if(NOT EXISTS ${SITE}/${_file})
    message(FATAL_ERROR "write_service_worker.cmake: ${SITE}/${_file} is missing")
  endif()
  file(SHA256 ${SITE}/${_file} _hash)
  string(APPEND _hashes "${_file} ${_hash}\n")
  string(APPEND _list ", '${_file}'")
endforeach()
string(SHA256 _build "${_hashes}")
string(SUBSTRING ${_build} 0 16 BUILD_HASH)
set(BUILD_FILES ${_list})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
