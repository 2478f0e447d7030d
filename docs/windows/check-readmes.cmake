# The read-mes at the top of the Windows zip are opened by Notepad, old ones
# included, which shows a file right only when its lines end in CR LF. The
# English one must be plain ASCII, the Korean one UTF-8 with a byte-order
# mark (without the mark, Notepad before Windows 10 takes it for ANSI).
# Usage: cmake -DDIR=<docs/windows> -P check-readmes.cmake
foreach(name README.txt 읽어보기.txt)
  file(READ "${DIR}/${name}" hex HEX)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(previous "")
  foreach(byte IN LISTS bytes)
    if(byte STREQUAL "0a" AND NOT previous STREQUAL "0d")
      message(FATAL_ERROR "${name}: a line ends in LF alone; save it with CR LF")
    endif()
    if(previous STREQUAL "0d" AND NOT byte STREQUAL "0a")
      message(FATAL_ERROR "${name}: a CR without LF")
    endif()
    if(name STREQUAL "README.txt" AND byte MATCHES "^[89a-f]")
      message(FATAL_ERROR "${name}: a byte beyond ASCII (${byte})")
    endif()
    set(previous "${byte}")
  endforeach()
  if(NOT hex MATCHES "0d0a$")
    message(FATAL_ERROR "${name}: the last line has no CR LF")
  endif()
endforeach()
file(READ "${DIR}/읽어보기.txt" head LIMIT 3 HEX)
if(NOT head STREQUAL "efbbbf")
  message(FATAL_ERROR "읽어보기.txt: no UTF-8 byte-order mark at the start")
endif()
