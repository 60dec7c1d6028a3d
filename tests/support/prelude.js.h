/*
 * Holds a script that, when evaluated, installs three helpers on the JS global object. Equality is
 * decided on text: both values are rendered by the same recursive printer and the strings
 * compared, so a failure message shows exactly what differed. The throw check instead matches the
 * error's message, or the thrown value as a string, and returns the caught value for further
 * checks.
 */
#pragma once
// The JS half of the test globals: comparison and assertion helpers.

namespace zel::test {

// The raw string passes backslashes through, so '\n' is an escape for the JS engine, not for C++.
// Rendering sets what counts as equal: NaN equals NaN, 0 differs from -0, 1 from 1n, and key order
// matters; [1,,-0] becomes [1,<hole>,-0]. The seen array holds just the current path, popped in
// finally even if a getter throws, so an object referenced twice prints twice and only a real
// cycle gives [circular].
inline constexpr const char* kPreludeJs = R"JS(
(function (global) {
  'use strict';
  function show(value) {
    var seen = [];
    function go(v) {
      switch (typeof v) {
        case 'undefined': return 'undefined';
        case 'bigint': return String(v) + 'n';
        case 'string': return JSON.stringify(v);
        case 'number': return Object.is(v, -0) ? '-0' : String(v);
        case 'boolean': return String(v);
        case 'symbol': return String(v);
        case 'function': return 'function ' + (v.name || '(anonymous)');
      }
      if (v === null) return 'null';
      if (seen.indexOf(v) >= 0) return '[circular]';
      seen.push(v);
      try {
        if (v instanceof ArrayBuffer) return 'ArrayBuffer[' + Array.from(new Uint8Array(v)).join(',') + ']';
        if (ArrayBuffer.isView(v)) return v.constructor.name + '[' + Array.from(v).join(',') + ']';
        if (Array.isArray(v)) {
          var parts = [];
          for (var i = 0; i < v.length; i++) parts.push(i in v ? go(v[i]) : '<hole>');
          return '[' + parts.join(',') + ']';
        }
        if (v instanceof Error) return 'Error(' + JSON.stringify(String(v.message)) + ')';
        return '{' + Object.keys(v).map(function (k) { return JSON.stringify(k) + ':' + go(v[k]); }).join(',') + '}';
      } finally {
        seen.pop();
      }
    }
    return go(value);
  }

  function assertEq(actual, expected, message) {
    var a = show(actual), e = show(expected);
    if (a !== e) {
      throw new Error('assertEq failed' + (message === undefined ? '' : ': ' + message) +
                      '\n  actual:   ' + a + '\n  expected: ' + e);
    }
  }

  function assertThrows(fn, pattern) {
    var threw = false, error;
    try { fn(); } catch (e) { threw = true; error = e; }
    var what = pattern instanceof RegExp ? String(pattern) : JSON.stringify(String(pattern));
    if (!threw) throw new Error('assertThrows: nothing thrown, expected an error matching ' + what);
    var text = error !== null && typeof error === 'object' && 'message' in error ? String(error.message) : String(error);
    var ok = pattern instanceof RegExp ? pattern.test(text) : text.indexOf(String(pattern)) >= 0;
    if (!ok) throw new Error('assertThrows: the error ' + JSON.stringify(text) + ' does not match ' + what);
    return error;
  }

  global.show = show;
  global.assertEq = assertEq;
  global.assertThrows = assertThrows;
})(globalThis);
)JS";

}  // namespace zel::test
