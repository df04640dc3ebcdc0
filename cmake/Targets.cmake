# Warnings and sanitizers apply to our own targets only. Inline functions stay hidden: an
# executable then keeps its own (instrumented) copies of library inlines to itself, instead of
# lending them to shared libraries built otherwise (the browser engine's, without type information).
function(vx_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -fvisibility-inlines-hidden)
  if(VX_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  # The fuzzing tree (scripts/fuzz) has every library report its coverage to the fuzzer.
  if(VX_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# vx_library(NAME SOURCES ... [DEPS ...])
function(vx_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  vx_record_library(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  vx_target_defaults(${name})
  if(VX_SANITIZE)
    target_link_options(${name} INTERFACE -fsanitize=address,undefined)
  endif()
endfunction()

# vx_test_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...]): helpers that tests and
# benchmarks share, built once. Unlike a vx_library it is no part of the product: the loadable
# modules' rule (cmake/LoadableModules.cmake) never counts it.
function(vx_test_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  vx_target_defaults(${name})
endfunction()

# GoogleTest's headers take longer to read than most tests take to compile: every test target
# reuses one precompiled copy.
if(VX_BUILD_TESTS)
  add_library(vx_test_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/support/precompiled.cpp)
  target_link_libraries(vx_test_pch PRIVATE GTest::gmock GTest::gtest)
  target_precompile_headers(vx_test_pch PRIVATE
    <gmock/gmock.h> <gtest/gtest.h> <algorithm> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <string> <string_view> <vector>)
  vx_target_defaults(vx_test_pch)
endif()

# vx_test(NAME SOURCES ... [DEPS ...] [SHARDS N] [VARIANTS LABEL:VAR=VALUE ...]
# [ASAN_OPTIONS OPTIONS]): one gtest binary run as N ctest tests (NAME, or NAME.0 ... NAME.N-1),
# each running its share of the cases in one process; with VARIANTS, the whole set once per
# variant (NAME.LABEL...), each with its variable set; ASAN_OPTIONS adds to the sanitizer's
# options of its tests. A failing case is named in the output; `NAME --gtest_filter=Suite.Case`
# runs one case alone.
function(vx_test name)
  cmake_parse_arguments(ARG "" "SHARDS;ASAN_OPTIONS" "SOURCES;DEPS;VARIANTS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM vx_test_pch)
  vx_target_defaults(${name})

  set(asan "detect_leaks=1:abort_on_error=0")
  if(ARG_ASAN_OPTIONS)
    string(APPEND asan ":${ARG_ASAN_OPTIONS}")
  endif()
  set(environment "ASAN_OPTIONS=${asan}" "UBSAN_OPTIONS=print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/leak_suppressions.txt")
  if(NOT ARG_VARIANTS)
    set(ARG_VARIANTS "")
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(variant IN LISTS ARG_VARIANTS ITEMS "")
    if(ARG_VARIANTS AND variant STREQUAL "")
      continue()
    endif()
    set(base ${name})
    set(extra "")
    if(NOT variant STREQUAL "")
      string(REPLACE ":" ";" parts "${variant}")
      list(GET parts 0 label)
      list(GET parts 1 extra)
      set(base ${name}.${label})
    endif()
    foreach(shard RANGE ${last})
      set(test ${base})
      if(ARG_SHARDS GREATER 1)
        set(test ${base}.${shard})
      endif()
      add_test(NAME ${test} COMMAND ${name})
      set_tests_properties(${test} PROPERTIES TIMEOUT 600
        ENVIRONMENT "${environment};${extra};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  endforeach()
endfunction()

# vx_bench(NAME SOURCES ... [DEPS ...])
function(vx_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  vx_target_defaults(${name})
endfunction()
