# Shared build helpers for every folder.

# Warnings for our own targets (never for third-party code).
function(lr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # g++ 12 at -O2/-O3 reports false -Wrestrict overlaps inside std::string (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(LR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# lr_library(name SOURCES ... [DEPS ...]) — a static library of the core rooted at the source tree.
function(lr_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  lr_warnings(${name})
endfunction()

# lr_unit_test(name SOURCES ... [DEPS ...] [LOCK resource]) — a GoogleTest executable registered with
# ctest. On the Windows build the same tests run under Wine through CMAKE_CROSSCOMPILING_EMULATOR.
# LOCK: a ctest resource lock the tests hold (tests that share something outside the process).
function(lr_unit_test name)
  cmake_parse_arguments(ARG "" "LOCK" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gtest)
  target_compile_definitions(${name} PRIVATE LR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LR_BINARY_DIR="${PROJECT_BINARY_DIR}")
  lr_warnings(${name})
  set(properties TIMEOUT 120)
  if(ARG_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${properties})
endfunction()

# lr_fuzzer(name SOURCES ... [DEPS ...]) — a libFuzzer target (names carry "fuzz").
# Built only with LR_FUZZ (clang); each target also gets a smoke test that runs it briefly.
function(lr_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT LR_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  lr_warnings(${name})
  add_dependencies(fuzzers ${name})
endfunction()

# lr_benchmark(name SOURCES ... [DEPS ...]) — a Google Benchmark executable (names carry "bench").
function(lr_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT LR_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  lr_warnings(${name})
endfunction()

# Adds every child folder of the current folder that has a CMakeLists.txt, in name order. Folders whose
# parts are written side by side (tests, content, sub-libraries) use it so that each part owns its own
# list file.
function(lr_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
