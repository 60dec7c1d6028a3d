#pragma once
// Sanitizer settings every test program needs with an in-process JVM, built in so that a test runs the same from
// CTest and from a shell (options in the environment still take precedence). HotSpot takes SIGSEGV for its own
// implicit null checks, so AddressSanitizer must leave that signal alone; LeakSanitizer must skip the JVM's own
// allocations. The sanitizers call these hooks at start-up; without sanitizers nothing calls them.
//
// Definitions, not declarations: include this in exactly one source file of each test program. The including target
// defines ZEL_LSAN_SUPPRESSIONS, the suppressions file's path.

extern "C" {
__attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=1";
}
__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "suppressions=" ZEL_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
__attribute__((visibility("default"), used)) const char* __tsan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1:report_signal_unsafe=0";
}
__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}
}
