#pragma once
// Installing host functions as JS globals.

#include <jsi/jsi.h>

#include "bridge/js_args.h"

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

template <const HostFunction& F>
facebook::jsi::Value callHostFunction(facebook::jsi::Runtime& rt, const facebook::jsi::Value&,
                                      const facebook::jsi::Value* args, size_t count) {
  return invoke(rt, F, args, count);
}

template <const HostFunction& F>
void installGlobal(facebook::jsi::Runtime& rt) {
  defineGlobal(rt, F.name, F.paramCount, &callHostFunction<F>);
}

}  // namespace zel

// The module install functions, one per Java module, each installing its module's functions in order.
void install_coreMethods(facebook::jsi::Runtime& rt);
void install_lmrMethods(facebook::jsi::Runtime& rt);
void install_editorView_methods(facebook::jsi::Runtime& rt);
void install_imageManager_methods(facebook::jsi::Runtime& rt);
