# The browser build's stand-ins for the packages that the desktop build finds
# with find_package: the same target names, pointing at Debian's headers
# (header-only here: nothing of /usr/lib links into WebAssembly). The headers
# are reached through links in the build folder, never through /usr/include
# itself, whose C library headers would shadow emscripten's.
set(_web_include ${CMAKE_BINARY_DIR}/web_include)
file(MAKE_DIRECTORY ${_web_include})
foreach(_dir glm nlohmann fmt spdlog stb)
  if(NOT EXISTS /usr/include/${_dir})
    message(FATAL_ERROR "/usr/include/${_dir} is missing: run scripts/deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${_dir} ${_web_include}/${_dir} SYMBOLIC)
endforeach()

function(tidyshelf_web_headers name)
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE ${_web_include} ${ARGN})
endfunction()
tidyshelf_web_headers(glm::glm)
tidyshelf_web_headers(nlohmann_json::nlohmann_json)
tidyshelf_web_headers(spdlog::spdlog)
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_COMPILE_DEFINITIONS "SPDLOG_HEADER_ONLY;FMT_HEADER_ONLY")
# stb's headers sit both in stb/ and, through pkg-config's -I, at the top.
tidyshelf_web_headers(PkgConfig::STB ${_web_include}/stb)
# GL comes with emscripten (-sMAX_WEBGL_VERSION=2 at link time).
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)

# libc++ 13 has <coroutine> only as <experimental/coroutine>; the shim in
# backends/web/compat gives it the C++20 name. The JSON reader throws, so
# exceptions are on. -O2 (not -O3) keeps the build quick on two cores.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/backends/web/compat)
