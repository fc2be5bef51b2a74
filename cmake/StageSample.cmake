# Stages the sample game: build/sample-pristine is a fresh copy on every
# build (the tests start from it); build/sample, where the run command plays,
# takes only files that are new or changed in the source, so what the engine
# wrote there (configuration, load counters, logs, saves) stays.
file(REMOVE_RECURSE "${PRISTINE}")
file(COPY "${SOURCE}/" DESTINATION "${PRISTINE}")
file(COPY "${FONT}" DESTINATION "${PRISTINE}/Data")
file(RENAME "${PRISTINE}/Data/DejaVuSans.ttf" "${PRISTINE}/Data/UIFont.ttf")
# What the build's own tools made (sounds, archives); the generated engine
# header beside them is the build's, not the game's.
if(GENERATED AND EXISTS "${GENERATED}")
  file(COPY "${GENERATED}/" DESTINATION "${PRISTINE}" PATTERN "glguard" EXCLUDE)
endif()

file(GLOB_RECURSE files RELATIVE "${PRISTINE}" "${PRISTINE}/*")
foreach(f ${files})
  if(NOT EXISTS "${PLAY}/${f}" OR "${PRISTINE}/${f}" IS_NEWER_THAN "${PLAY}/${f}")
    get_filename_component(dir "${PLAY}/${f}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${PRISTINE}/${f}" "${PLAY}/${f}")
  endif()
endforeach()
