# Runs the table generator into a scratch file and compares its tables with
# those of the committed textconv/ksx_tables.cpp.
include(${CMAKE_CURRENT_LIST_DIR}/tables_compare.cmake)

execute_process(COMMAND ${PYTHON} ${GENERATOR} --output ${FRESH}
                RESULT_VARIABLE generated OUTPUT_QUIET)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "the table generator failed (${generated}); is Debian's unicode-data installed?")
endif()
tables_differ(${COMMITTED} ${FRESH} differs)
if(differs)
  message(FATAL_ERROR "the tables of textconv/ksx_tables.cpp differ from what tools/make_ksx_tables.py "
                      "makes (${FRESH}); rebuild the target ksx_tables and commit the result")
endif()
