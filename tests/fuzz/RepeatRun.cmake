# Runs a fuzz target twice with one seed over the same seeds, each run into a
# fresh folder, and fails when what the engine printed differs between the
# two: the calls of a failing run must replay from its printed seed. The
# fuzzer's own progress lines and the run's scratch folder are left out.
# Nothing in a run may hang on the wall clock: the fuzzer re-reads its corpus
# folder every second by default and runs again what it finds there, so that
# is off (-reload=0), and a unit slower than usual on a loaded machine is not
# reported (-report_slow_units). Leak checks are off in these runs
# (-detect_leaks=0; the short run keeps them): libFuzzer runs an input a
# second time whenever it ends with more blocks allocated than freed, so
# with them on, how often an input runs (and prints) rests on allocation
# counts, not on the seed alone.
# -DTARGET=<program> -DSEEDS=<folder> -DWORK=<folder> -DRUNS=<count>
foreach(run 1 2)
  set(out ${WORK}/run${run})
  file(REMOVE_RECURSE ${out})
  file(MAKE_DIRECTORY ${out})
  execute_process(COMMAND ${TARGET} -seed=5 -runs=${RUNS} -max_len=4096 -reload=0 -detect_leaks=0 -report_slow_units=100000
    ${out} ${SEEDS}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "run ${run} failed (${status}):\n${log}")
  endif()
  string(REGEX REPLACE "/tmp/quill_fuzz_lua_[A-Za-z0-9]+" "SCRATCH" log "${log}")
  string(REGEX REPLACE "\n(#|INFO:|MS:|Done |DONE|stat::|BINGO)[^\n]*" "" log "\n${log}")
  # A progress line can also follow text the engine left without a line end;
  # its speed figures differ from run to run.
  string(REGEX REPLACE "#[0-9]+\t[A-Z]+ [^\n]*" "" log "${log}")
  string(LENGTH "${log}" length)
  message(STATUS "run ${run} printed ${length} bytes")
  set(printed${run} "${log}")
endforeach()
if(NOT printed1 STREQUAL printed2)
  file(WRITE ${WORK}/printed1.txt "${printed1}")
  file(WRITE ${WORK}/printed2.txt "${printed2}")
  message(FATAL_ERROR "two runs with one seed printed different lines: compare ${WORK}/printed1.txt and printed2.txt")
endif()
