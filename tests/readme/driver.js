// Runs the README's example (`example.exports`, compiled from the README) on every sample, read from its file and
// passed as the image host object and as a plain JS image over the same bytes, and checks that it gives each code
// the sample holds (`manifest`, written when the samples were drawn) with its text and four corners.
//
//   zel-host run.js SAMPLES_DIR
var scanBarcodes = example.exports.scanBarcodes;
var failures = [];
var key = function (format, text) { return format + ' ' + JSON.stringify(text); };
var checked = 0;
manifest.samples.forEach(function (sample) {
  var image = imageIO_readFromFile(scriptArgs[0] + '/' + sample.file);
  var plain = {width: image.width, height: image.height, stride: image.stride, format: image.format,
               orientation: image.orientation, buffer: image.buffer};
  [image, plain].forEach(function (input, n) {
    var got = scanBarcodes(input).map(function (code) {
      if (code.corners.length !== 4) failures.push(sample.file + ': ' + code.corners.length + ' corners');
      return key(code.format, code.text);
    }).sort();
    var wanted = sample.codes.filter(function (code) { return code.text !== null; }).map(function (code) {
      return key(code.format, code.text);
    }).sort();
    var missing = wanted.filter(function (k) { return got.indexOf(k) < 0; });
    if (missing.length > 0) failures.push(sample.file + (n ? ' (plain image)' : '') + ': missing ' + missing.join(', '));
    checked += wanted.length;
  });
  image.release();
});
if (checked < 20) failures.push('only ' + checked + ' codes checked');
if (failures.length > 0) throw new Error('the README example:\n' + failures.join('\n'));
console.log('the README example read all ' + checked + ' codes of ' + manifest.samples.length + ' samples');
