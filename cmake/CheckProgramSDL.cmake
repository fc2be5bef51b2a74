# Checks whether a program loads SDL: reads the libraries the loader resolves
# for it (ldd: its NEEDED entries and theirs) and fails when SDL is among them
# and EXPECT is "none", or missing when EXPECT is "sdl".
# Run with -DLDD=<ldd> -DPROGRAM=<path> -DEXPECT=none|sdl.
if(NOT EXPECT STREQUAL "none" AND NOT EXPECT STREQUAL "sdl")
  message(FATAL_ERROR "EXPECT must be none or sdl, not \"${EXPECT}\"")
endif()
execute_process(COMMAND ${LDD} ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${LDD} ${PROGRAM} failed: ${err}")
endif()
# Every program here loads the C library, so a listing without it means ldd read nothing.
if(NOT out MATCHES "libc\\.so")
  message(FATAL_ERROR "${LDD} ${PROGRAM} listed no C library; nothing was read")
endif()
string(TOLOWER "${out}" lower)
string(REGEX MATCHALL "[^ \t\n]*sdl[^ \t\n]*" hits "${lower}")
if(hits)
  list(REMOVE_DUPLICATES hits)
endif()
if(EXPECT STREQUAL "none" AND hits)
  message(FATAL_ERROR "${PROGRAM} loads SDL: ${hits}")
elseif(EXPECT STREQUAL "sdl" AND NOT hits)
  message(FATAL_ERROR "${PROGRAM} loads no SDL, yet it is an SDL program")
endif()
message(STATUS "${PROGRAM}: SDL ${EXPECT}: ${hits}")
