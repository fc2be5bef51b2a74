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
# either way; each case runs in a process of its own unless the tree is
# configured with QUILL_TESTS_BY_PROGRAM (below).
# A test program's own sources compile unoptimised in every build: they call
# into the optimised core and libraries, and most of their compile time is
# code generation for the test macros.
set(QUILL_TEST_OPTIMISE -O0)
# Each test program as one CTest test that runs all its cases in one
# process, instead of one process per case: no listing of the cases at build
# time, and no process start per case (a sanitized process costs a third of a
# second to start and end; a display process about a second, most of it the
# software renderer's start and the window). Each program writes its cases'
# results to QUILL_TEST_RESULTS/<program>.xml, which ./test.sh counts. A
# display case still boots the engine anew: the harness shuts it down after
# each case.
option(QUILL_TESTS_BY_PROGRAM "Register each test program as one test running all its cases" ON)
set(QUILL_TEST_RESULTS ${CMAKE_BINARY_DIR}/test-results)

# quill_use_test_header(TARGET): TARGET's sources load the tests' precompiled
# header (tests/support/TestPrecompiled.h), made once per tree by
# quill_test_header. GCC uses it only when the flags that shape code match
# the ones it was made with, so every user compiles as position-independent
# executable code (the compiler's default here, object libraries included)
# at the tests' optimisation level; and it must be the first thing read, so
# these targets take GLGuard.h from it instead of the forced include.
function(quill_use_test_header target)
  if(NOT TARGET quill_test_header)
    add_library(quill_test_header OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestPrecompiled.cpp)
    target_link_libraries(quill_test_header PRIVATE quill_core GTest::gtest GTest::gmock)
    target_include_directories(quill_test_header PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_compile_options(quill_test_header PRIVATE ${QUILL_TEST_OPTIMISE})
    # SDL's compile flags define _REENTRANT for the display tests; a header
    # made without it would be refused there, so every user defines it.
    target_compile_definitions(quill_test_header PUBLIC _REENTRANT)
    set_target_properties(quill_test_header PROPERTIES POSITION_INDEPENDENT_CODE OFF QUILL_GLGUARD_FROM_HEADER ON)
    target_precompile_headers(quill_test_header PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TestPrecompiled.h)
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF QUILL_GLGUARD_FROM_HEADER ON
    UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  target_precompile_headers(${target} REUSE_FROM quill_test_header)
  target_compile_definitions(${target} PRIVATE _REENTRANT)
endfunction()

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
    quill_use_test_header(${name})
    target_link_libraries(${program} PRIVATE ${name})
    return()
  endif()
  set_property(DIRECTORY PROPERTY QUILL_TEST_PROGRAM_${group} ${name})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_options(${name} PRIVATE ${QUILL_TEST_OPTIMISE})
  quill_use_test_header(${name})
  # One label per test program: "unit" (no display needed) or "display".
  set_target_properties(${name} PROPERTIES QUILL_TEST_LABEL ${ARG_LABELS})
  if(QUILL_TESTS_BY_PROGRAM)
    # One process runs all the program's cases but those kept apart
    # (quill_keep_apart); its report names each case, and the run's totals
    # count the cases from the XML report it leaves.
    add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:${QUILL_TEST_RESULTS}/${name}.xml
             "--gtest_filter=-$<JOIN:$<TARGET_PROPERTY:${name},QUILL_APART_CASES>,:>")
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABELS})
  else()
    # A test per case, listed when ctest starts, not at build time.
    gtest_discover_tests(${name} PROPERTIES LABELS ${ARG_LABELS} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()

# quill_keep_apart(PROGRAM CASE...): where a program runs its cases in one
# process, each CASE named here runs in a process of its own instead (a case
# that cannot follow the others it shares a program with).
function(quill_keep_apart program)
  if(NOT QUILL_TESTS_BY_PROGRAM)
    return()
  endif()
  foreach(case ${ARGN})
    set_property(TARGET ${program} APPEND PROPERTY QUILL_APART_CASES ${case})
    add_test(NAME ${program}.${case}
             COMMAND ${program} --gtest_filter=${case} --gtest_output=xml:${QUILL_TEST_RESULTS}/${program}.${case}.xml)
    get_target_property(label ${program} QUILL_TEST_LABEL)
    set_tests_properties(${program}.${case} PROPERTIES LABELS ${label})
  endforeach()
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
