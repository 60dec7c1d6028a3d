// The compiled result builder: the JS function that makes a value of a tape (tape.h) in one call, on engines that
// compile JS (compiled_maker.cpp). The library embeds this file as it is, and makes the builder's source from it
// when a runtime first needs it:
// - these leading comment lines are left out;
// - each `$name` is the number of that name among the tape's (kTapeLabels in tape.h), spliced in; a name that is
//   not one of them fails the library's build;
// - the line `// @shapeCases` becomes one case per shape met, `case N: o = {key: stack[start + k] or tape[j + k],
//   ...}; break;` (the values made before, from `start` on, and the object's own numbers, from `j` on); the source
//   is made again whenever a value brings shapes not met before;
// - the line `// @arrayCases` becomes `case N: a = [stack[start], ...]; break;` for the short lengths, since a
//   literal is made fastest.
// The built-ins it is given are taken when the runtime's state is made, so that a script replacing them later does
// not change results; String.prototype.substring is called as a method while it is still the built-in, which is
// much faster than any other way of calling it. No script code may run inside it, so it never assigns what an
// inherited accessor or a proxy on a prototype could take: its stack is an array without a prototype, arrays are
// made by slicing the stack, descriptors have no prototype, and the method is found by its own descriptor. Each
// shape's object literal stands in the function itself, so the engine makes every object at its own allocation site
// with no call.

(function (substring, toBigInt, defineProperty, call, setPrototypeOf, slice, describe, stringPrototype) {
  'use strict';
  const own = (o, k, v) =>
      defineProperty(o, k, {__proto__: null, value: v, writable: true, enumerable: true, configurable: true});
  return function buildResult(tape, from, count, text, images, state) {
    const method = describe(stringPrototype, 'substring');
    const plain = method !== undefined && setPrototypeOf(method, null).value === substring;
    const stack = state === undefined ? setPrototypeOf([], null) : state.stack;
    let sp = state === undefined ? 0 : state.sp;
    let at = 0;
    let image = 0;
    for (let i = from; i < count; i++) {
      const entry = tape[i];
      // Counts and lengths are read as int32 (`| 0`), so that every index stays an integer for the JIT.
      switch (entry & $kTapeKindMask) {
        case $kNumber:
          stack[sp++] = tape[++i];
          break;
        case $kString: {
          const end = at + (tape[++i] | 0);
          stack[sp++] = plain ? text.substring(at, end) : call(substring, text, at, end);
          at = end;
          break;
        }
        case $kTrue:
          stack[sp++] = true;
          break;
        case $kFalse:
          stack[sp++] = false;
          break;
        case $kUndefined:
          stack[sp++] = undefined;
          break;
        case $kBigInt: {
          const end = at + (tape[++i] | 0);
          stack[sp++] = toBigInt(plain ? text.substring(at, end) : call(substring, text, at, end));
          at = end;
          break;
        }
        case $kImage:
          stack[sp++] = images[image++];
          break;
        case $kObject: {
          const start = sp - (tape[i + 1] | 0);
          const j = i + 3;
          let o;
          switch (entry >> $kTapeKindBits) {
            // @shapeCases

            default:
              throw new Error('zel: a result names a shape the builder does not know');
          }
          i += 2 + (tape[i + 2] | 0);
          sp = start;
          stack[sp++] = o;
          break;
        }
        case $kMap: {
          const start = sp - 2 * (tape[++i] | 0);
          const o = {};
          for (let j = start; j < sp; j += 2) {
            const key = stack[j];
            // Assignment would reach an inherited accessor ("__proto__") or fail on a frozen inherited property.
            if (key in o) own(o, key, stack[j + 1]);
            else o[key] = stack[j + 1];
          }
          sp = start;
          stack[sp++] = o;
          break;
        }
        case $kArray: {
          const start = sp - (tape[++i] | 0);
          let a;
          switch (sp - start) {
            // @arrayCases

            default:
              a = call(slice, stack, start, sp);
          }
          sp = start;
          stack[sp++] = a;
          break;
        }
      }
    }
    if (state !== undefined) state.sp = sp;
    return stack[0];
  };
})
