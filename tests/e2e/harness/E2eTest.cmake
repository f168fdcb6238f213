# lr_e2e_test(name SOURCES ... [DEPS ...] [PROGRAMS target ...]) — a GoogleTest executable that drives
# the built programs (PROGRAMS are built first). Every end-to-end test shares the Wine prefix and the
# program's registry key, so all of them hold the resource lock "lumareef_registry": ctest runs them
# one at a time, beside the unit tests.
function(lr_e2e_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PROGRAMS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE lr_e2e_harness ${ARG_DEPS} GTest::gtest_main GTest::gtest)
  lr_warnings(${name})
  if(ARG_PROGRAMS)
    add_dependencies(${name} ${ARG_PROGRAMS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 RESOURCE_LOCK lumareef_registry)
endfunction()
