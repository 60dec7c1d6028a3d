/*
 * Turns a table of native functions into JS globals and routes each call through one wrapper. The
 * wrapper empties the runtime's release queue, runs the body, and translates native exceptions. A
 * jsi::JSError raised while decoding arguments matches none of the handlers, so it passes through
 * unchanged, with the function name it already carries.
 */
#include "js/install.h"

#include <string>

#include "js/errors.h"
#include "js/runtime_state.h"

namespace jsi = facebook::jsi;

namespace zel {

jsi::Value invoke(jsi::Runtime& rt, const HostFunction& function, const jsi::Value* args, size_t count) {
  // Runs before the body and outside the try, on the JS thread, where destroying jsi values is
  // allowed.
  releaseDeferredValues(rt);
  try {
    return function.body(rt, Args(rt, function.name, args, count));
  } catch (const Error& e) {
    throw jsi::JSError(rt, std::string(function.name) + ": " + e.what());
  } catch (const jsi::JSINativeException& e) {
    // The accessors' own kind errors ("Value is undefined, expected a number") reach JS as plain errors.
    throw jsi::JSError(rt, e.what());
  } catch (const std::bad_alloc&) {
    throw jsi::JSError(rt, std::string(function.name) + ": out of memory");
  }
}

void defineGlobal(jsi::Runtime& rt, const char* name, unsigned paramCount, jsi::HostFunctionType function) {
  jsi::Object global = rt.global();
  // hasProperty also sees inherited properties, so a name found on the global's prototype chain is
  // skipped too.
  if (global.hasProperty(rt, name)) return;
  auto propertyName = jsi::PropNameID::forAscii(rt, name);
  global.setProperty(rt, propertyName,
                     jsi::Function::createFromHostFunction(rt, propertyName, paramCount, std::move(function)));
}

void installFunctions(jsi::Runtime& rt, std::span<const HostFunction> functions) {
  for (const HostFunction& function : functions) {
    defineGlobal(rt, function.name, function.paramCount,
                 [&function](jsi::Runtime& r, const jsi::Value&, const jsi::Value* args, size_t count) {
                   return invoke(r, function, args, count);
                 });
  }
}

}  // namespace zel
