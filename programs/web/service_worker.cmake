# Writes the site's service worker (SITE/sw.js) from TEMPLATE: its cache is named by a hash
# of the site's files, so that each build with other files gets a cache of its own.
# Usage: cmake -DSITE=DIR -DTEMPLATE=FILE -DFILES="a;b;..." -P service_worker.cmake
set(hashes "")
set(list "'./'")
foreach(file IN LISTS FILES)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND list ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${list})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
