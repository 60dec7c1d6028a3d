// The package's JS entry on the real engine, with the library installed and the Java half of every item kind
// (zeltest.AllKindsRouter): its 23 functions call the installed globals, and its JSON replacer turns every kind of
// result into JSON text that keeps each value. `zel` is the entry's exports (in_host.sh loads the entry as CommonJS
// before this script).
//
//   zel-host --router zeltest.AllKindsRouter --classpath ... SCRIPT

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};
const attempt = (fn) => {
  try {
    return {value: fn()};
  } catch (error) {
    return {error};
  }
};
const root = globalThis;
const pixels = {width: 4, height: 2, stride: 4, format: 0, orientation: 0, buffer: new Uint8Array(8).fill(200).buffer};

// Until it finds the global of its name, an export looks it up at each call (an install after the entry loaded puts
// it there); it calls it with the arguments it was given, as many as were given, gives back what it gives, and from
// then on is that function itself.
const argumentLists = [[], [{}], [{}, 'b', 3, new ArrayBuffer(1), true, undefined, 7]];
const firstExports = {};
for (const name of zel.globalFunctions) {
  const exported = zel[name];
  const installed = root[name];
  firstExports[name] = exported;
  check(typeof exported === 'function' && exported.name === name && exported.length === installed.length,
        `${name}: the export is a ${typeof exported} named ${exported && exported.name} of length ` +
            `${exported && exported.length}; the global has length ${installed.length}`);
  if (typeof exported !== 'function') continue;
  const calls = [];
  const recorder = function () {
    calls.push(Array.from(arguments));
    return calls;
  };
  root[name] = recorder;
  const given = argumentLists.map((args) => attempt(() => exported(...args)).value);
  const became = zel[name];
  root[name] = installed;
  zel[name] = exported;
  const forwarded = (args, i) => args.length === calls[i].length && args.every((value, j) => value === calls[i][j]);
  check(given.every((value) => value === calls) && calls.length === argumentLists.length &&
            argumentLists.every(forwarded),
        `${name}: the global gave back ${given.length} values, ${given.filter((value) => value === calls).length} ` +
            `of them to the caller, and was called with ${calls.map((args) => args.length).join(', ')} arguments`);
  check(became === recorder, `${name}: after its first call the export is not the function it called`);
}

// The library's own errors and results reach the caller unchanged; the export is then the global.
const viaGlobal = attempt(() => captureImageData(pixels));
const viaExport = attempt(() => zel.captureImageData(pixels));
check(viaGlobal.error && viaExport.error && viaExport.error.message === viaGlobal.error.message &&
          viaExport.error.constructor === viaGlobal.error.constructor,
      `a call missing an argument: the global throws ${viaGlobal.error}, the export ${viaExport.error}`);
check(zel.captureImageData === captureImageData, 'after a call, the export is not the global');
const base64 = imageDataToBase64(pixels);
check(attempt(() => zel.imageDataToBase64(pixels)).value === base64, 'imageDataToBase64 imported gives another text');
// A test's spy put in place of an export stays there.
const spy = (adapterName) => firstExports.isaGetImageData(adapterName);
zel.isaGetImageData = spy;
check(spy('unknown-name').width === 0 && zel.isaGetImageData === spy, 'a spy in place of an export was replaced');

// JSON: a result of every item kind with all parts set and one with every nullable part null, another with nothing,
// and an image. A bigint becomes the decimal text BigInt() reads back exactly; an image host object its five numbers
// and the count of its bytes; everything else stays as JSON has it.
const all = captureImageData(pixels, 'zeltest:all');
check(new Set(all.items.map((item) => item.type)).size === 6, 'zeltest:all has not every kind of item');
const image = all.items.find((item) => item.imageData !== undefined && item.imageData.bufferSize > 0).imageData;
const isImage = (value) => typeof value === 'object' && value !== null && typeof value.release === 'function';
const imageNumbers = ['width', 'height', 'stride', 'format', 'orientation', 'bufferSize'];
const keeps = (original, parsed, path) => {
  if (typeof original === 'bigint') {
    check(typeof parsed === 'string' && BigInt(parsed) === original, `${path}: ${original}n gave ${parsed}`);
  } else if (isImage(original)) {
    check(JSON.stringify(Object.keys(parsed)) === JSON.stringify(imageNumbers) &&
              imageNumbers.every((key) => parsed[key] === original[key]),
          `${path}: an image gave ${JSON.stringify(parsed)}`);
  } else if (typeof original === 'object' && original !== null) {
    const keys = Object.keys(original).filter((key) => original[key] !== undefined);
    check(JSON.stringify(Object.keys(parsed)) === JSON.stringify(keys),
          `${path}: keys ${Object.keys(parsed)}, expected ${keys}`);
    for (const key of keys) keeps(original[key], parsed[key], `${path}.${key}`);
  } else {
    check(parsed === original, `${path}: ${original} gave ${parsed}`);
  }
};
const values = [['zeltest:all', all], ['zeltest:nothing', captureImageData(pixels, 'zeltest:nothing')],
                ['an image', image]];
for (const [label, value] of values) {
  const text = attempt(() => JSON.stringify(value, zel.jsonReplacer));
  if (text.error) check(false, `${label}: ${text.error}`);
  else keeps(value, JSON.parse(text.value), label);
}
image.release();
check(JSON.parse(JSON.stringify(image, zel.jsonReplacer)).bufferSize === 0, 'a released image does not give 0 bytes');
for (const value of [0n, -1n, (1n << 63n) - 1n, -(1n << 63n), 1n << 64n, zel.EnumBarcodeFormat.BF_ALL]) {
  check(JSON.stringify([value], zel.jsonReplacer) === `["${value}"]`, `${value}n as JSON`);
}
const plain = {a: [1, 'x', null, true, {b: undefined}], date: new Date(0), nan: NaN, image: pixels};
check(JSON.stringify(plain, zel.jsonReplacer) === JSON.stringify(plain), 'the replacer changes a plain value');
for (const item of all.items) {
  if (isImage(item.imageData)) item.imageData.release();
}

// Scripts that patch what calls go through, take the name `globalThis`, or freeze the global object or the exports
// leave the functions working (until the patches are undone: the host's console uses them).
const unpatched = [Function.prototype.apply, Function.prototype.call, Reflect.apply];
Function.prototype.apply = Function.prototype.call = Reflect.apply = () => {
  throw new Error('patched');
};
root.globalThis = {};
Object.freeze(root);
// Frozen exports too: the export cannot become the global, and keeps looking it up.
zel.imageDataToBase64 = firstExports.imageDataToBase64;
Object.freeze(zel);
const afterPatches = attempt(() => [zel.imageDataToBase64(pixels), zel.imageDataToBase64(pixels, 1, 2, 3, 4, 5, 6)]);
check(!afterPatches.error && afterPatches.value.every((text) => text === base64),
      `after the patches: ${afterPatches.error || 'another text'}`);
check(zel.isInstalled(), 'not installed after the patches');
[Function.prototype.apply, Function.prototype.call, Reflect.apply] = unpatched;

if (failures.length) throw new Error(`${failures.length} failure(s):\n${failures.join('\n')}`);
console.log(`the entry's ${zel.globalFunctions.length} functions call the library; its replacer keeps every kind ` +
            `of item as JSON`);
