# Runs the table generator into a scratch file and compares it with the
# committed textconv/ksx_tables.cpp.
execute_process(COMMAND ${PYTHON} ${GENERATOR} --output ${FRESH}
                RESULT_VARIABLE generated OUTPUT_QUIET)
if(NOT generated EQUAL 0)
  message(FATAL_ERROR "the table generator failed (${generated}); is Debian's unicode-data installed?")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${FRESH}
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "textconv/ksx_tables.cpp differs from what tools/make_ksx_tables.py makes; "
                      "rebuild the target ksx_tables and commit the result")
endif()
