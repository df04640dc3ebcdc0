# What keeps a full build and a test run cheap; docs/ARCHITECTURE.md ("Building") says why each.

option(VX_UNITY "Compile each target's sources in batches (turn off for quick rebuilds of one file)" ON)
set(VX_UNITY_BATCH 8 CACHE STRING "Sources per batch when VX_UNITY is on")
set(CMAKE_UNITY_BUILD ${VX_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VX_UNITY_BATCH})

# Line tables are enough for the sanitizers' stack traces and cost far less to write and link.
if(VX_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(vx_line_tables "-gline-tables-only")
  else()
    set(vx_line_tables "-g1")
  endif()
  set(CMAKE_C_FLAGS_DEBUG "${vx_line_tables}")
  set(CMAKE_CXX_FLAGS_DEBUG "${vx_line_tables}")
endif()

# Everything of ours is linked statically into executables, so nothing needs to be relocatable:
# a position-dependent executable starts without millions of relative relocations.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)

find_program(VX_LLD ld.lld)
if(VX_LLD)
  add_link_options(-fuse-ld=lld)
endif()

find_program(VX_CCACHE ccache)
if(VX_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${VX_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VX_CCACHE})
endif()

# Links are the build's largest single steps: run as many at once as cores and memory allow.
cmake_host_system_information(RESULT vx_cores QUERY NUMBER_OF_PHYSICAL_CORES)
cmake_host_system_information(RESULT vx_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR vx_links "${vx_memory_mb} / 3072")
if(vx_links GREATER vx_cores)
  set(vx_links ${vx_cores})
endif()
if(vx_links LESS 1)
  set(vx_links 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS vx_link=${vx_links})
set(CMAKE_JOB_POOL_LINK vx_link)
