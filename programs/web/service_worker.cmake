# Writes the site's service worker (SITE/sw.js) from TEMPLATE, and marks SITE/index.html with
# the same build: a hash of the site's files (the page's mark left out) and of TEMPLATE, which
# names the worker's cache, so that each build with other files gets a cache of its own and a
# page can tell whether the worker is of its own build. The worker holds each file's SHA-256 as the
# site serves it (the page's with its mark), to check what it keeps against it.
# Usage: cmake -DSITE=DIR -DTEMPLATE=FILE -DFILES="a;b;..." -P service_worker.cmake
set(mark_pattern "<meta name=\"quilmor-build\" content=\"[0-9a-f]*\">")
file(READ ${SITE}/index.html page)
string(REGEX REPLACE "${mark_pattern}" "<meta name=\"quilmor-build\" content=\"\">" unmarked "${page}")
file(WRITE ${SITE}/index.html "${unmarked}")
# The worker's own template counts too: a worker of other code has a cache of its own.
file(SHA256 ${TEMPLATE} template_hash)
set(hashes "sw.js.in ${template_hash}\n")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
string(REGEX REPLACE "${mark_pattern}" "<meta name=\"quilmor-build\" content=\"${SITE_VERSION}\">" marked "${unmarked}")
file(WRITE ${SITE}/index.html "${marked}")
set(SITE_HASHES "")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} hash)
  if(SITE_HASHES)
    string(APPEND SITE_HASHES ", ")
  endif()
  string(APPEND SITE_HASHES "'${file}': '${hash}'")
endforeach()
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
# Minified as the program's script is: statements compressed, local names shortened.
find_program(terser terser REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${terser} ${SITE}/sw.js --compress --mangle
                        -o ${SITE}/sw.js
                COMMAND_ERROR_IS_FATAL ANY)
