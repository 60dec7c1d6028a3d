#pragma once
// The library's thread-local variables: `ZEL_THREAD_LOCAL T name = ...;`.
//
// On glibc hosts they use static TLS: LeakSanitizer's thread scan (as in GCC 12) faults now and then on the dynamic
// TLS block of a library the JVM dlopen()ed. Android's linker refuses static TLS in dlopen()ed libraries, hence only
// there the default model.

#ifdef __ANDROID__
#define ZEL_THREAD_LOCAL thread_local
#else
#define ZEL_THREAD_LOCAL [[gnu::tls_model("initial-exec")]] thread_local
#endif
