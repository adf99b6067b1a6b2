# Writes the service worker (OUT) from its template (TEMPLATE): the files of
# the site (FILES, in the folder SITE) with their SHA-256, and a version made
# of all of them, so that any changed file makes a new worker.
# Usage: cmake -DSITE=dir -DFILES="a;b" -DTEMPLATE=sw.js -DOUT=dir/sw.js -P site_list.cmake
set(entries)
set(all)
foreach(name IN LISTS FILES)
  file(SHA256 "${SITE}/${name}" hash)
  list(APPEND entries "{\"name\": \"${name}\", \"sha256\": \"${hash}\"}")
  string(APPEND all "${name} ${hash}\n")
endforeach()
list(JOIN entries ",\n  " joined)
set(TESSARIL_SITE_FILES "[\n  ${joined},\n]")
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 TESSARIL_SITE_VERSION)
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
