# The tables of a generated table file, without its comment lines: the header
# names what made the file (the version of Python's Unicode data, where the
# Unihan database lies), which changes from machine to machine while the
# tables stay the same.
function(read_tables path result)
  file(READ "${path}" text)
  string(REGEX REPLACE "\n//[^\n]*" "" text "\n${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# Sets <result> to TRUE when the two files hold different tables.
function(tables_differ committed fresh result)
  read_tables("${committed}" first)
  read_tables("${fresh}" second)
  if("${first}" STREQUAL "${second}")
    set(${result} FALSE PARENT_SCOPE)
  else()
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()
