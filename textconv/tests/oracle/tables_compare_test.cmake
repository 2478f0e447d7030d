# The comparison of ksx_tables_current on changed copies of the committed
# tables: a header that names other tool versions leaves the tables equal,
# a changed value or a lost row does not.
include(${CMAKE_CURRENT_LIST_DIR}/tables_compare.cmake)

file(READ ${COMMITTED} committed)
set(failures "")
function(expect name text want)
  file(WRITE ${SCRATCH}/${name}.cpp "${text}")
  tables_differ(${COMMITTED} ${SCRATCH}/${name}.cpp differs)
  if(NOT differs STREQUAL want)
    set(failures "${failures} ${name}" PARENT_SCOPE)
  endif()
endfunction()

string(REGEX REPLACE "unicodedata\n//    [0-9.]+\\)" "unicodedata\n//    99.1.0)" text "${committed}")
string(REPLACE "/usr/share/unicode/" "/usr/share/unicode-data/" text "${text}")
string(REPLACE "// Sources:\n" "// Sources (one line more):\n//\n" text "${text}")
if(text STREQUAL committed)
  message(FATAL_ERROR "the header of ${COMMITTED} is not the one this test changes")
endif()
expect(other_header "${text}" FALSE)

string(REPLACE "0x3000,0x3001," "0x3000,0x3002," text "${committed}")
expect(changed_value "${text}" TRUE)

string(REGEX REPLACE "\n    0x[^\n]*\n};\n\n}  // namespace" "\n};\n\n}  // namespace" text "${committed}")
expect(lost_row "${text}" TRUE)

if(failures)
  message(FATAL_ERROR "the table comparison is wrong for:${failures}")
endif()
