# JSI from the react-native npm package, built once as a shared library. The library, the engine and every host
# program link this one copy, so JSI's exception types and RTTI are shared across them.
set(ZEL_JSI_DIR "${ZEL_NODE_MODULES}/react-native/ReactCommon/jsi")
if(NOT EXISTS "${ZEL_JSI_DIR}/jsi/jsi.cpp")
  message(FATAL_ERROR "JSI sources not found under ${ZEL_JSI_DIR}: run scripts/setup.sh (npm ci) first.")
endif()

add_library(jsi SHARED "${ZEL_JSI_DIR}/jsi/jsi.cpp")
target_include_directories(jsi SYSTEM PUBLIC "${ZEL_JSI_DIR}")
target_compile_features(jsi PUBLIC cxx_std_20)
# Under UBSan, libjavascriptcoregtk's own std::shared_ptr code binds to the instrumented copies of libstdc++'s inline
# functions that our binaries export, and the vptr check then rejects JSC's (uninstrumented) types: a false positive.
if(ZEL_SANITIZE)
  target_compile_options(jsi PRIVATE -fno-sanitize=vptr)
endif()
