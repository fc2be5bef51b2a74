# Writes the audio fuzz target's seeds with the sample's sound generator: two
# WAV sounds and two Ogg pieces. The run's length limit cuts the longer ones
# short, as a partly copied file is.
# -DSOUNDGEN=<program> -DOUT=<folder>
file(MAKE_DIRECTORY ${OUT})
foreach(sound tick.wav blip.wav lament.ogg victory.ogg)
  string(REGEX REPLACE "\\..*" "" kind ${sound})
  execute_process(COMMAND ${SOUNDGEN} ${kind} ${OUT}/${sound} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "soundgen ${kind} failed (${status})")
  endif()
endforeach()
