# Fails when a page of the English guide or an English manual page source has
# no Korean counterpart of the same name in the ko/ folder beside it, so that
# a new English page cannot be added without its Korean one.
# Usage: cmake -DDOCS=<docs folder> -P check-korean.cmake
if(NOT DOCS)
  message(FATAL_ERROR "check-korean.cmake: give -DDOCS=<docs folder>")
endif()
set(missing "")
foreach(folder "${DOCS}" "${DOCS}/man")
  file(GLOB english RELATIVE "${folder}" "${folder}/*.md" "${folder}/*.inc")
  if(NOT english)
    message(FATAL_ERROR "check-korean.cmake: no English pages in ${folder}")
  endif()
  foreach(page IN LISTS english)
    if(NOT EXISTS "${folder}/ko/${page}")
      file(RELATIVE_PATH shown "${DOCS}" "${folder}/${page}")
      list(APPEND missing "${shown}")
    endif()
  endforeach()
endforeach()
if(missing)
  list(JOIN missing "\n  " shown)
  message(FATAL_ERROR "English pages without a Korean counterpart in ko/ beside them:\n  ${shown}")
endif()
