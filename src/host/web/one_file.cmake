# The one-file page (cmake -P): index.html with tarn.css, the module's script
# (the wasm inside it) and the page's own module (one_file.js bundled with page.js)
# written into it, so that it opens from file://, where a page may fetch nothing.
# It has no workshop.
#   cmake -DPAGE=src/host/web -DSCRIPT=tarn-one.js -DMODULE=one/one_file.js -DOUT=tarn.html -P one_file.cmake
file(READ ${PAGE}/index.html Html)
file(READ ${PAGE}/tarn.css Css)
file(READ ${SCRIPT} Script)
file(READ ${MODULE} Module)
foreach(part Script Module)
  string(FIND "${${part}}" "</script" At)
  if(NOT At EQUAL -1)
    message(FATAL_ERROR "${part} holds </script, which would end the page's script early")
  endif()
endforeach()
set(Tags "<link rel=\"stylesheet\" href=\"tarn.css\">" "<script src=\"tarn.js\"></script>"
  "<script type=\"module\" src=\"workshop_page.js\"></script>")
foreach(tag ${Tags})
  string(FIND "${Html}" "${tag}" At)
  if(At EQUAL -1)
    message(FATAL_ERROR "index.html has no ${tag}")
  endif()
endforeach()
string(REPLACE "<link rel=\"stylesheet\" href=\"tarn.css\">" "<style>\n${Css}</style>" Html "${Html}")
string(REPLACE "<script src=\"tarn.js\"></script>" "<script>\n${Script}</script>" Html "${Html}")
# The workshop needs the page's folder (its script, the checker's module): in the
# one-file page its module's place is the desktop's alone.
string(REPLACE "<script type=\"module\" src=\"workshop_page.js\"></script>"
  "<script type=\"module\">\n${Module}</script>" Html "${Html}")
# A page from file:// has no manifest to fetch (nor a worker: one_file.js asks for none).
string(REPLACE "<link rel=\"manifest\" href=\"tarn.webmanifest\">\n" "" Html "${Html}")
file(WRITE ${OUT} "${Html}")
