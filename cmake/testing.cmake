# Registering test executables that run an in-process JVM.
include(GoogleTest)

# Sanitizer settings for the in-process JVM (SIGSEGV left to the JVM, LeakSanitizer suppressions for the JVM's own
# allocations) are compiled into the test programs by the harness, so the tests need no environment of their own.

# Registers each gtest case of `target` with CTest. With CHILD_LOADER_FILTER, the cases matching that gtest filter
# run once more with the Java half loaded through a child class loader (one VM per process, so a separate run).
function(zel_add_jvm_test target)
  cmake_parse_arguments(ARG "" "CHILD_LOADER_FILTER" "" ${ARGN})
  if(ZEL_SANITIZE)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/lsan_retry.sh)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300)
  if(ARG_CHILD_LOADER_FILTER)
    gtest_discover_tests(${target}
      TEST_PREFIX "child_loader."
      TEST_FILTER "${ARG_CHILD_LOADER_FILTER}"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "ZEL_TEST_CHILD_LOADER=1" TIMEOUT 300)
  endif()
endfunction()
