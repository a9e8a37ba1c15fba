# cmake -DSITE=dir -DTEMPLATE=sw.js -DFILES="a;b;..." -P siteversion.cmake:
# writes SITE/sw.js from TEMPLATE with @SITE_VERSION@ the first 16 hex digits
# of a SHA-256 over FILES' contents.
set(all "")
foreach(file IN LISTS FILES)
  file(SHA256 ${file} sum)
  string(APPEND all "${sum}")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
