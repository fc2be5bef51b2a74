# Fails when any of FILES (a ;-list of libraries or programs) names an SDL_
# symbol that it needs from elsewhere. Run with -DNM=<nm> -DFILES=<paths>.
foreach(file IN LISTS FILES)
  execute_process(COMMAND ${NM} -u ${file} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} -u ${file} failed: ${err}")
  endif()
  # Every file here calls the C library, so an empty listing means nm read nothing.
  if(NOT out MATCHES "[ \t]U (malloc|free|memcpy|strlen)")
    message(FATAL_ERROR "${NM} -u ${file} listed no C library symbol; nothing was read")
  endif()
  string(REGEX MATCHALL "[ \t]U (SDL_[A-Za-z0-9_]*)" hits "${out}")
  if(hits)
    list(REMOVE_DUPLICATES hits)
    string(REPLACE " U " "" hits "${hits}")
    message(FATAL_ERROR "${file} needs SDL: ${hits}")
  endif()
  message(STATUS "${file}: no SDL_ symbol")
endforeach()
