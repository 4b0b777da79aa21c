# One guide page: cmark-gfm makes the Markdown's body with its table
# extension (the credits and the command-line guide are tables; plain
# CommonMark leaves them as pipe text), raw HTML kept (the pages are ours
# and name their anchors with it), wrapped in a page of the language's
# direction with the first heading as its title. A table's rule row is a
# block of the extension, so smart punctuation never makes it dashes.
# Called with -DCMARK, -DSOURCE, -DPAGE, -DLANGUAGE (en or fa), -DSTYLE.
execute_process(COMMAND ${CMARK} --extension table --unsafe --smart ${SOURCE}
                OUTPUT_VARIABLE body RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmark-gfm could not read ${SOURCE}")
endif()
file(STRINGS ${SOURCE} heading REGEX "^# " LIMIT_COUNT 1)
string(REGEX REPLACE "^# +" "" title "${heading}")
file(READ ${STYLE} style)
if(LANGUAGE STREQUAL "fa")
  set(direction rtl)
else()
  set(direction ltr)
endif()
file(WRITE ${PAGE} "<!DOCTYPE html>
<html lang=\"${LANGUAGE}\" dir=\"${direction}\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<style>
${style}</style>
</head>
<body>
${body}</body>
</html>
")
