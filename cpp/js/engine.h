#pragma once
// What the library asks of the JS engine it runs on: which way of making and reading values is faster there, and
// functions made from JS source of the library's own.

#include <jsi/jsi.h>

#include <string>

namespace zel {

// Whether JSI calls cost less than JS compiled by the engine: true on an engine that interprets JS (Hermes).
bool jsiCallsBeatCompiledJs(facebook::jsi::Runtime& rt);

// The function that `source`, a JS expression of the library's own, evaluates to; `name` names the source.
facebook::jsi::Function evaluateFunction(facebook::jsi::Runtime& rt, std::string source, const char* name);

}  // namespace zel
