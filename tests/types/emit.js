// Writes what the library returns as TypeScript, for tsc to check against the declarations (see check.sh): every
// value as a literal assigned to its declared type, so an emitted property the declarations lack is an excess
// property and a declared one the library does not emit is missing; and, for every object type met, the set of
// keys the library emitted against the keys declared, so an optional property that is never emitted fails too.
//
//   zel-host --router zeltest.AllKindsRouter --classpath ... emit.js DECLARATIONS > emitted.ts
//
// The router captures the fixed results of every item kind for the templates "zeltest:all" and "zeltest:nothing"
// and captures for real otherwise; every other function is the bundled Java half at work.

const [declarations] = scriptArgs;

const isImage = (value) => typeof value === 'object' && value !== null && typeof value.release === 'function';

// Type expression -> the union of the keys of every object emitted under it. Only values that hold every optional
// property somewhere are recorded: not a real capture's result, which has only the kinds and parts it found.
const keysByType = new Map();
let recording = true;
const recordKeys = (type, keys) => {
  if (!recording) return;
  if (!keysByType.has(type)) keysByType.set(type, new Set());
  for (const k of keys) keysByType.get(type).add(k);
};

// A TypeScript literal of `value`, whose declared type is `type` (a type expression); nested objects are checked
// under the types derived from it: Prop<T, K> for a property, Elem<T> for an array element, the item kind of the
// "type" code.
const literal = (value, type) => {
  if (value === undefined) return 'undefined';
  if (value === null) return 'null';
  switch (typeof value) {
    case 'bigint':
      return `${value}n`;
    case 'number':
      return Object.is(value, -0) ? '-0' : String(value);
    case 'string':
      return JSON.stringify(value);
    case 'boolean':
      return String(value);
    case 'function':
      return '() => undefined';
  }
  if (value instanceof ArrayBuffer) return `new ArrayBuffer(${value.byteLength})`;
  if (Array.isArray(value)) return `[${value.map((v) => literal(v, `Elem<${type}>`)).join(', ')}]`;
  if (typeof value.type === 'number') type = `Extract<${type}, {type: ${value.type}}>`;
  // An image lists its properties but "bufferSize", which it reads too.
  const keys = Object.keys(value);
  if (isImage(value) && value.bufferSize !== undefined) keys.push('bufferSize');
  recordKeys(type, keys);
  const properties = keys.map((k) => `${JSON.stringify(k)}: ${literal(value[k], `Prop<${type}, ${JSON.stringify(k)}>`)}`);
  return `{${properties.join(', ')}}`;
};

const out = [
  `import type * as Zel from ${JSON.stringify(declarations)};`,
  '',
  '// The non-null type of property K of each member of T, and of the elements of an array type.',
  'type Prop<T, K extends PropertyKey> = T extends unknown ? (K extends keyof T ? NonNullable<T[K]> : never) : never;',
  'type Elem<T> = T extends readonly (infer E)[] ? NonNullable<E> : never;',
  'type AllKeys<T> = T extends unknown ? keyof T : never;',
  '// true when the keys declared for T are the keys emitted; otherwise the keys on either side only. A dictionary',
  '// (string keys) has no fixed keys.',
  'type KeysMatch<T, Emitted> = string extends AllKeys<T> ? true',
  '  : [AllKeys<T>] extends [Emitted] ? ([Emitted] extends [AllKeys<T>] ? true : {emittedOnly: Exclude<Emitted, AllKeys<T>>})',
  '  : {declaredOnly: Exclude<AllKeys<T>, Emitted>; emittedOnly: Exclude<Emitted, AllKeys<T>>};',
  '',
];
let count = 0;
const images = [];
// `value` checked as a `type`; its keys recorded unless `partial`.
const emit = (label, value, type, partial = false) => {
  recording = !partial;
  out.push(`// ${label}`);
  out.push(`const value${count++}: ${type} = ${literal(value, `NonNullable<${type}>`)};`);
  const keep = (v) => {
    if (isImage(v)) images.push(v);
    else if (Array.isArray(v)) v.forEach(keep);
    else if (v !== null && typeof v === 'object') Object.values(v).forEach(keep);
  };
  keep(value);
  return value;
};
// What the function `name` returns, checked as its declared return type.
const returned = (name, ...args) =>
  emit(`${name}(...)`, globalThis[name](...args), `ReturnType<typeof ${name}>`, name.startsWith('capture'));

// Every item kind, every branch: the whole result checked as a CapturedResult.
const pixels = {width: 4, height: 2, stride: 4, format: 0, orientation: 0, buffer: new Uint8Array(8).fill(200).buffer};
emit('every item kind, all parts set and all nullable parts null', captureImageData(pixels, 'zeltest:all'),
     'Zel.CapturedResult');
emit('null strings, matrix and items', captureImageData(pixels, 'zeltest:nothing'), 'Zel.CapturedResult');

// Every function once, on the bundled Java half.
const page = imageIO_readFromFile(`${zelHost.samplesDir}/document.png`);
const qr = returned('imageIO_readFromFile', `${zelHost.samplesDir}/sym-00-qr_code.png`);
const qrCapture = returned('captureImageData', qr, 'ReadBarcodes_Default');
returned('lmr_getOriginalImage', qrCapture.originalImageHashId);
returned('lmr_getOriginalImage', '');
returned('captureFile', `${zelHost.samplesDir}/several.png`, 'ReadBarcodes_Default');
returned('captureFile', '/nonexistent/zel.png', 'ReadBarcodes_Default');
const png = returned('imageIO_saveToMemory', page, 0);
returned('captureFileBytes', png, 'NormalizeDocument_Default');
returned('getCurrentDeskewedImages');
returned('getCurrentEnhancedImages');
returned('imageIO_readFromMemory', png);
returned('imageDataToBase64', pixels);
returned('isaAddImageToBuffer', 'zeltest-no-such-source', pixels);
returned('editorView_setOriginalImage', 3, pixels);
returned('isaGetImageData', 'editorView/3');
returned('imageIO_saveToFile', pixels, `${zelHost.tempDir}/zel-types-check.png`, true);
const quad = {points: [{x: 0, y: 0}, {x: 3, y: 0}, {x: 3, y: 1}, {x: 0, y: 1}]};
returned('imageDrawer_drawOnImage', pixels, [quad], 0xff000000 | 0, 1);
returned('imageProcessor_cropImage', pixels, {left: 1, top: 0, right: 3, bottom: 2, measuredInPercentage: false});
returned('imageProcessor_cropAndDeskewImage', pixels, quad, 2, 1, 0);
returned('imageProcessor_adjustBrightness', pixels, 10);
returned('imageProcessor_adjustContrast', pixels, 10);
returned('imageProcessor_filterImage', pixels, 2);
returned('imageProcessor_convertToGray', pixels, 0.299, 0.587, 0.114);
returned('imageProcessor_convertToBinaryGlobal', pixels, -1, false);
returned('imageProcessor_convertToBinaryLocal', pixels, 3, 0, true);
page.release();
for (const image of images) image.release();

out.push('', '// The keys of every object type met.');
let k = 0;
for (const [type, keys] of keysByType) {
  const union = keys.size ? [...keys].map((key) => JSON.stringify(key)).join(' | ') : 'never';
  out.push(`const keys${k++}: KeysMatch<${type}, ${union}> = true;`);
}
console.log(out.join('\n'));
