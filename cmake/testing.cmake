# Registering test executables that run an in-process JVM.
include(GoogleTest)

# The JVM handles SIGSEGV itself (implicit null checks); AddressSanitizer must leave that signal to it. LeakSanitizer
# would report the JVM's own allocations, which the suppressions file silences, leaving the library's leaks visible.
set(ZEL_JVM_TEST_ENVIRONMENT
  "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=1"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

# Registers each gtest case of `target` with CTest. With CHILD_LOADER_FILTER, the cases matching that gtest filter
# run once more with the Java half loaded through a child class loader (one VM per process, so a separate run).
function(zel_add_jvm_test target)
  cmake_parse_arguments(ARG "" "CHILD_LOADER_FILTER" "" ${ARGN})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "${ZEL_JVM_TEST_ENVIRONMENT}" TIMEOUT 300)
  if(ARG_CHILD_LOADER_FILTER)
    gtest_discover_tests(${target}
      TEST_PREFIX "child_loader."
      TEST_FILTER "${ARG_CHILD_LOADER_FILTER}"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "${ZEL_JVM_TEST_ENVIRONMENT};ZEL_TEST_CHILD_LOADER=1" TIMEOUT 300)
  endif()
endfunction()
