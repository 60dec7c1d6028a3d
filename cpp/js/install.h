#pragma once
// Installing host functions as JS globals.

#include <jsi/jsi.h>

#include <span>

#include "js/js_args.h"

namespace zel {

// One JS global function: its name (also the function's own name), its declared parameter count (its `length`),
// and its body, which decodes the arguments, calls one operation and returns its value.
struct HostFunction {
  const char* name;
  unsigned paramCount;
  facebook::jsi::Value (*body)(facebook::jsi::Runtime&, const Args&);
};

// Runs a body; native errors become JS errors carrying their message.
facebook::jsi::Value invoke(facebook::jsi::Runtime& rt, const HostFunction& function, const facebook::jsi::Value* args,
                            size_t count);

// Defines `name` on the global object unless the global object already has a property of that name.
void defineGlobal(facebook::jsi::Runtime& rt, const char* name, unsigned paramCount,
                  facebook::jsi::HostFunctionType function);

// Installs a module's functions, in order: each is defined on the global object unless it already has a property of
// that name. The table must outlive the runtime (a static one does).
void installFunctions(facebook::jsi::Runtime& rt, std::span<const HostFunction> functions);

}  // namespace zel
