# Registering tests that run JS. Every such test runs once per engine, with the engine first in its CTest name
# ("hermes.ImageHostObject.Buffer", "jsc.zel_host.example.scan") and as a label (ctest -L jsc); the test process
# finds its engine in ZEL_ENGINE (zel::engine::processEngine()).
include(GoogleTest)

set(ZEL_ENGINES hermes jsc)
if(ZEL_TSAN)
  set(ZEL_ENGINES hermes)  # JavaScriptCore's concurrent collector stalls under ThreadSanitizer
endif()

# Sanitizer settings for the in-process JVM (SIGSEGV left to the JVM, LeakSanitizer suppressions for the JVM's own
# allocations) are compiled into the test programs by the harness, so the tests need no environment of their own.

# gtest_discover_tests writes each element of a property's list as a property of its own, so every property given to
# it here holds one value: a second environment variable goes in ENVIRONMENT_MODIFICATION.
# Registers each gtest case of `target` with CTest, once per engine. With CHILD_LOADER_FILTER, the cases matching
# that gtest filter run once more per engine with the Java half loaded through a child class loader (one VM per
# process, so a separate run). With NO_JVM, the target starts no JVM (no sanitizer retry wrapper).
function(zel_add_engine_gtest target)
  cmake_parse_arguments(ARG "NO_JVM" "CHILD_LOADER_FILTER;TIMEOUT" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(ZEL_SANITIZE AND NOT ARG_NO_JVM)
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/lsan_retry.sh)
    # The wrapper may run a case five times; on a loaded machine each run of a sanitized case can take minutes.
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 5")
  endif()
  foreach(engine ${ZEL_ENGINES})
    gtest_discover_tests(${target}
      TEST_PREFIX "${engine}."
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "ZEL_ENGINE=${engine}" LABELS ${engine} TIMEOUT ${ARG_TIMEOUT})
    if(ARG_CHILD_LOADER_FILTER)
      gtest_discover_tests(${target}
        TEST_PREFIX "${engine}.child_loader."
        TEST_FILTER "${ARG_CHILD_LOADER_FILTER}"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "ZEL_ENGINE=${engine}" ENVIRONMENT_MODIFICATION "ZEL_TEST_CHILD_LOADER=set:1"
                   LABELS ${engine} TIMEOUT ${ARG_TIMEOUT})
    endif()
  endforeach()
endfunction()

# add_test once per engine: NAME becomes "<engine>.NAME"; every other argument is add_test's, in which the text
# @ENGINE@ stands for the engine's name. ENVIRONMENT and the set_tests_properties arguments after PROPERTIES apply to
# each, with ZEL_ENGINE added to the environment.
function(zel_add_engine_test)
  cmake_parse_arguments(ARG "" "NAME" "COMMAND;ENVIRONMENT;PROPERTIES" ${ARGN})
  foreach(engine ${ZEL_ENGINES})
    string(REPLACE "@ENGINE@" "${engine}" command "${ARG_COMMAND}")
    add_test(NAME ${engine}.${ARG_NAME} COMMAND ${command})
    set_tests_properties(${engine}.${ARG_NAME} PROPERTIES
      ENVIRONMENT "ZEL_ENGINE=${engine};${ARG_ENVIRONMENT}" LABELS ${engine})
    if(ARG_PROPERTIES)
      set_tests_properties(${engine}.${ARG_NAME} PROPERTIES ${ARG_PROPERTIES})
    endif()
  endforeach()
endfunction()
