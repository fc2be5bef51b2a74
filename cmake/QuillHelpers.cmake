# Links a program against the shared core, the SDL platform layer and the
# mixer that serves as its audio backend.
function(quill_link_program target)
  target_link_libraries(${target} PRIVATE quill_platform_sdl quill_audio_mixer quill_core
    PkgConfig::LUA52 PkgConfig::SDL2 OpenGL::GL)
endfunction()

# quill_add_unit_test(NAME SOURCES a.cpp b.cpp [LIBS x y] [LABELS unit|display])
# A GoogleTest program whose cases are registered with CTest one by one.
# The tests of one folder that share a label and a library list are linked
# into one program: the first such NAME is the program, each later NAME an
# object library of its sources linked into it (its own compile definitions
# and include folders stay its own). The case names CTest lists are the same
# either way; each case still runs in a process of its own.
# A test program's own sources compile at -O1 in the optimised builds (they
# call into the -O2 core and libraries; optimising the test bodies harder only
# costs build time). The sanitizer build keeps its own flags.
set(QUILL_TEST_OPTIMISE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
function(quill_add_unit_test name)
  cmake_parse_arguments(ARG "" "LABELS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  string(MD5 group "${ARG_LABELS};${ARG_LIBS}")
  get_property(program DIRECTORY PROPERTY QUILL_TEST_PROGRAM_${group})
  if(program)
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} GTest::gtest GTest::gmock)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_compile_options(${name} PRIVATE ${QUILL_TEST_OPTIMISE})
    target_link_libraries(${program} PRIVATE ${name})
    return()
  endif()
  set_property(DIRECTORY PROPERTY QUILL_TEST_PROGRAM_${group} ${name})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_options(${name} PRIVATE ${QUILL_TEST_OPTIMISE})
  # One label per test program: "unit" (no display needed) or "display".
  gtest_discover_tests(${name} PROPERTIES LABELS ${ARG_LABELS} DISCOVERY_TIMEOUT 60)
endfunction()

# quill_add_display_test(NAME SOURCES a.cpp [LIBS x y] [FRAMES DEFINE])
# A test in the booted engine (label "display"), made only in the full build.
# With FRAMES, DEFINE names the calling folder's build folder, where a failing
# run writes its frame.
function(quill_add_display_test name)
  if(QUILL_UNIT_ONLY)
    return()
  endif()
  cmake_parse_arguments(ARG "" "FRAMES" "SOURCES;LIBS" ${ARGN})
  quill_add_unit_test(${name} SOURCES ${ARG_SOURCES} LIBS quill_engine_harness ${ARG_LIBS} LABELS display)
  if(ARG_FRAMES)
    target_compile_definitions(${name} PRIVATE ${ARG_FRAMES}="${CMAKE_CURRENT_BINARY_DIR}")
  endif()
endfunction()
