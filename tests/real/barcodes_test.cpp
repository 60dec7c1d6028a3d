// Barcodes read from real pixels: every sample the generator drew gives exactly its codes (text and bytes byte for
// byte, format flag and name, corners where the generator put them, angle), from a file, from file bytes and from
// pixels of every format; templates choose what is read; unreadable input gives an error result; ZXingReader, an
// independent reader, agrees on every code.

#include <string>

#include "corpus.h"
#include "real_fixture.h"

namespace zel::test {
namespace {

// Shared ground for the tests below. They run as JavaScript against the library, while the C++
// side prepares input files, has images drawn and runs the outside reader. SetUp puts two helpers
// on the global object: base64, used to compare raw bytes, and checkCodes, used wherever a capture
// is held against a sample's manifest entry. Tests with other truths, such as the drawn hard cases
// and label sheets, do their own comparing.
class RealCapture : public RealTest {
 protected:
  void SetUp() override {
    RealTest::SetUp();
    // checkCodes first compares the sorted format lists, so a missing or an extra barcode fails
    // before any text is looked at. A null text in the manifest matches on format alone, and the
    // bytes must still agree. The label passed as where also picks the corner tolerance: a name
    // with photo or document in it allows 6 pixels, others 3, so callers must keep the file name
    // in it. Angles are compared around the circle: 359 against 1 gives a turn of 358, which
    // counts as 2 and passes.
    eval(R"JS(
      globalThis.base64 = (bytes) => {
        const abc = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
        let out = '';
        for (let i = 0; i < bytes.length; i += 3) {
          const n = (bytes[i] << 16) | ((bytes[i + 1] || 0) << 8) | (bytes[i + 2] || 0);
          out += abc[n >> 18] + abc[(n >> 12) & 63] + (i + 1 < bytes.length ? abc[(n >> 6) & 63] : '=') +
                 (i + 2 < bytes.length ? abc[n & 63] : '=');
        }
        return out;
      };
      const LINEAR = ['CODE_39', 'CODE_128', 'CODE_93', 'CODABAR', 'ITF', 'EAN_13', 'EAN_8', 'UPC_A', 'UPC_E'];
      const near = (a, b, tolerance) => Math.hypot(a[0] - b.x, a[1] - b.y) <= tolerance;
      const angleOf = (c) => (Math.round(Math.atan2(c[1][1] - c[0][1], c[1][0] - c[0][0]) * 180 / Math.PI) + 360) % 360;
      // Checks a captured result against the generator's record of a sample; returns nothing, throws on a mismatch.
      globalThis.checkCodes = (result, expected, where) => {
        assertEq(result.errorCode, 0, where + ': ' + result.errorMessage);
        const barcodes = result.items.filter((i) => i.type === 2);
        assertEq(barcodes.map((b) => b.formatString).sort(), expected.codes.map((c) => c.format).sort(), where);
        for (const code of expected.codes) {
          const b = barcodes.find((b) => b.formatString === code.format && (code.text === null || b.text === code.text));
          if (!b) throw new Error(`${where}: no ${code.format} with text ${JSON.stringify(code.text)}`);
          const what = `${where} ${code.format}`;
          assertEq(b.format, FLAGS[code.format], what);
          assertEq(b.bytes, code.bytes, what + ' bytes');
          const p = b.location.points, c = code.corners;
          if (LINEAR.includes(code.format)) {
            // A thin box along the scan line: from the first bar to the last, inside the bars' rectangle.
            const [x0, x1] = [Math.min(c[0][0], c[2][0]), Math.max(c[0][0], c[2][0])];
            const [y0, y1] = [Math.min(c[0][1], c[2][1]), Math.max(c[0][1], c[2][1])];
            const along = (q) => (x1 - x0 > y1 - y0 ? [q.x, x0, x1] : [q.y, y0, y1]);
            for (const q of p) {
              if (q.x < x0 - 3 || q.x > x1 + 3 || q.y < y0 - 3 || q.y > y1 + 3) throw new Error(`${what}: corner ${q.x},${q.y} outside the bars`);
            }
            const ends = p.map((q) => along(q)[0]);
            const [lo, hi] = along(p[0]).slice(1);
            assertEq([Math.abs(Math.min(...ends) - lo) <= 3, Math.abs(Math.max(...ends) - hi) <= 3], [true, true],
                     `${what}: ends ${Math.min(...ends)}..${Math.max(...ends)} against ${lo}..${hi}`);
          } else {
            const tolerance = where.includes('photo') || where.includes('document') ? 6 : 3;
            p.forEach((q, i) => {
              if (!near(c[i], q, tolerance)) throw new Error(`${what}: corner ${i} at ${q.x},${q.y}, drawn at ${c[i]}`);
            });
          }
          const turn = Math.abs(b.angle - angleOf(c)) % 360;
          assertEq(Math.min(turn, 360 - turn) <= 3, true, `${what}: angle ${b.angle}, drawn at ${angleOf(c)}`);
          assertEq(b.confidence > 0 && b.moduleSize > 0 && b.isMirrored === false, true, what);
        }
      };
    )JS");
  }
};

TEST_F(RealCapture, EverySampleGivesItsCodesExactlyWhereTheyWereDrawn) {
  // The count is fixed so that a manifest that lost samples fails here instead of making the loop
  // shorter unnoticed. It has to change together with the set of samples.
  eval(R"(
    assertEq(manifest.samples.length, 21);
    for (const s of manifest.samples) {
      checkCodes(captureFile(`${samplesDir}/${s.file}`, 'ReadBarcodes_Default'), s, s.file);
    }
  )");
}

TEST_F(RealCapture, SymbologyDetailsAsZxingReportsThem) {
  // The ECI segment is measured in bytes, not characters: the text has 21 characters, but its
  // accented letters take two bytes in UTF-8 and the dash, the ideographs and the tick three,
  // which makes 32. The 29 rows follow from version 3, as a QR code has 17 + 4 * version modules a
  // side. The first item is taken without a look at its type, so the wanted code must come first
  // in the result.
  eval(R"(
    const [text, binary] = ['sym-00-qr_code.png', 'sym-01-qr_code.png'].map(
        (f) => captureFile(`${samplesDir}/${f}`, '').items[0]);
    assertEq(text.text, 'Gr\u00fc\u00dfe aus K\u00f6ln \u2014 \u6771\u4eac \u2713');
    assertEq(text.eciSegments, [{eciValue: 26, startIndex: 0, length: 32, charsetEncoding: 'UTF-8'}]);
    assertEq([text.qrCodeDetails.version, text.qrCodeDetails.rows, text.qrCodeDetails.errorCorrectionLevel,
              text.qrCodeDetails.mode], [3, 29, 0, 4]);
    assertEq([binary.qrCodeDetails.version, binary.qrCodeDetails.errorCorrectionLevel], [5, 1]);
    assertEq(binary.eciSegments[0].eciValue, 1);
    assertEq(captureFile(`${samplesDir}/sym-08-ean_13.png`, '').items[0].oneDCodeDetails.checkDigitBytes, [55]);
    assertEq(captureFile(`${samplesDir}/sym-04-pdf417.png`, '').items[0].pdf417Details.errorCorrectionLevel > 0, true);
  )");
}

TEST_F(RealCapture, SameBarcodesFromFileBytesAndEveryPixelFormat) {
  // The last argument of makeImage adds bytes to the end of a row, here 6, so code that took rows
  // to be packed would see a slanted picture and miss the codes. The labels start with the file
  // name because checkCodes reads its tolerance from them. The decoded image is released after the
  // inner loop, which still asks it for width and height.
  eval(R"(
    for (const file of ['several.png', 'rotated-090.png']) {
      const path = `${samplesDir}/${file}`, expected = sample(file);
      checkCodes(captureFileBytes(readFileBytes(path), 'ReadBarcodes_Default'), expected, file + ' as bytes');
      const decoded = imageIO_readFromFile(path);
      const pixels = pixelsOf(decoded);
      for (const [name, format] of Object.entries(FORMATS)) {
        const image = makeImage(pixels, decoded.width, decoded.height, format, 6);
        checkCodes(captureImageData(image, 'ReadBarcodes_Default'), expected, `${file} as ${name}`);
      }
      decoded.release();
    }
  )");
}

TEST_F(RealCapture, TemplatesChooseWhatIsRead) {
  // Format names after the colon are accepted in either case, as qr_code shows. One unknown name
  // fails the whole request with no items, and the message must name the culprit: the chain of
  // split and pop turns 'ReadBarcodes:QR,NOPE' into NOPE and leaves 'NoSuchTemplate' as it is. An
  // even grey image, in contrast, gives error code 0 and an empty list: finding nothing is not an
  // error.
  eval(R"(
    const path = `${samplesDir}/several.png`;
    assertEq(captureFile(path, 'ReadSingleBarcode').items.length, 1);
    assertEq(captureFile(path, 'ReadBarcodes:qr_code,EAN_13').items.map((b) => b.formatString).sort(),
             ['EAN_13', 'QR_CODE']);
    assertEq(captureFile(path, 'ReadSingleBarcode:PDF417').items.map((b) => b.text), ['PDF417 boarding pass 7A']);
    for (const bad of ['ReadBarcodes:QR,NOPE', 'NoSuchTemplate']) {
      const r = captureFile(path, bad);
      assertEq([r.errorCode, r.items, r.errorMessage.includes(bad.split(':').pop().split(',').pop())],
               [-10036, [], true], bad);
    }
    const blank = makeImage(gray(new Array(64 * 48).fill(200)), 64, 48, FORMATS.RGB);
    const none = captureImageData(blank, 'ReadBarcodes_Default');
    assertEq([none.errorCode, none.items], [0, []]);
  )");
}

TEST_F(RealCapture, OriginalImagesByHashIdAndOnlyTheLastEight) {
  // The nine images differ in their first pixel alone, so nine distinct ids show that the hash
  // depends on pixel content. The ninth capture pushes out the first image. The newest comes back
  // with its row padding: width 3 plus 1 extra byte gives stride 4, and the 8 bytes of the buffer
  // are compared whole. What lmr_getOriginalImage returns is released by the caller.
  eval(R"(
    const images = [], ids = [];
    for (let i = 0; i < 9; i++) {
      images.push(makeImage(gray([i, 1, 2, 3, 4, 5]), 3, 2, FORMATS.GRAY, 1));
      ids.push(captureImageData(images[i], 'ReadSingleBarcode').originalImageHashId);
    }
    assertEq(new Set(ids).size, 9);
    assertEq(lmr_getOriginalImage(ids[0]), undefined, 'the oldest is forgotten');
    const last = lmr_getOriginalImage(ids[8]);
    assertEq([last.width, last.height, last.stride, Array.from(new Uint8Array(last.buffer))],
             [3, 2, 4, Array.from(new Uint8Array(images[8].buffer))]);
    last.release();
  )");
}

TEST_F(RealCapture, UnreadableInputGivesAnErrorResultAndABadImageAJsError) {
  // The file begins with the PNG signature and then turns to plain text, so it passes for a PNG
  // until it is decoded. The stream is a temporary, closed at the end of this statement, so the
  // bytes are on disk before the script opens the file.
  std::ofstream(tmpDir() / "corrupt.png", std::ios::binary) << "\x89PNG\r\n\x1a\nnot really";
  // Trouble with the input data comes back as a result with an error code and no items, while an
  // image object whose fields contradict each other throws. The spread copies override one field
  // at a time, so the others stay valid and the message can be tied to that field. A 2 by 2 RGB
  // image needs 6 bytes a row, so stride 5 is too small, and its 12 bytes cannot fill a height of
  // 3, which takes 18.
  eval(R"(
    const missing = captureFile(`${tmpDir}/missing.png`, '');
    assertEq([missing.errorCode, missing.items, missing.errorMessage.includes('missing.png')], [-10005, [], true]);
    const corrupt = captureFile(`${tmpDir}/corrupt.png`, '');
    assertEq([corrupt.errorCode, corrupt.items], [-10012, []]);
    const bytes = captureFileBytes(new Uint8Array([1, 2, 3]).buffer, '');
    assertEq([bytes.errorCode, bytes.errorMessage.includes('not an image')], [-10012, true]);
    const image = makeImage(gray([1, 2, 3, 4]), 2, 2, FORMATS.RGB);
    assertThrows(() => captureImageData({...image, stride: 5}, ''), /stride 5 is too small/);
    assertThrows(() => captureImageData({...image, height: 3}, ''), /image bytes too short: 12 bytes/);
    assertThrows(() => captureImageData({...image, format: 9}, ''), /unknown pixel format 9/);
  )");
}

// Hard cases drawn by the corpus generator, each of which once went wrong: a blurred PDF417 decoded from its start
// pattern alone (ZXing gives null points for the other side), an upside-down PDF417 (ZXing reports points on its
// bits turned a half), a QR code in perspective that only the single-code reader finds, an EAN-13 with an add-on
// (two more points, beyond the code), a dense QR code whose modules pass for a UPC-E code. From the file and from
// pixels, each gives exactly its code, its corners where the symbol's own corners are, in its own order.
TEST_F(RealCapture, HardCasesGiveTheirCodeAtItsOwnCorners) {
  // A seed belongs to its list: the generator draws from it, so another seed may give an image
  // that no longer shows the difficulty.
  const std::pair<long, const char*> kCases[] = {
      {4, "blur:PDF417:1,upside_down:PDF417:1,addon:EAN_13:0,dense:QR_CODE:0"}, {10, "perspective:QR_CODE:0"}};
  for (const auto& [seed, what] : kCases) {
    // A folder for each seed keeps the second run from overwriting the manifest.json of the first.
    // The script finds the folders by the same numbers, so its seed list must match kCases.
    ASSERT_TRUE(drawCorpus(tmpDir() / std::to_string(seed), seed, what));
  }
  // Corner i is compared with drawn corner i, so the right four points in another order fail too,
  // which is what the upside-down symbol tests. The allowed distance grows with the drawn
  // diagonal: 300 pixels allow 12, and anything up to 100 allows 4. The EAN-13 is held to the
  // drawn box instead, as its points follow the bars rather than the symbol's corners. The final
  // 10 is five images read two ways, and guards against a manifest with fewer.
  eval(R"(
    const text = (buffer) => String.fromCharCode(...new Uint8Array(buffer));
    let checked = 0;
    for (const seed of [4, 10]) {
      const dir = `${tmpDir}/${seed}`;
      for (const truth of JSON.parse(text(readFileBytes(`${dir}/manifest.json`))).images) {
        const path = `${dir}/${truth.file}`, code = truth.codes[0];
        const image = imageIO_readFromFile(path);
        for (const [how, result] of [['file', captureFile(path, '')], ['pixels', captureImageData(image, '')]]) {
          const what = `${truth.file} from its ${how}`;
          const found = result.items.filter((i) => i.type === 2);
          assertEq(found.map((b) => [b.formatString, b.text]), [[code.format, code.text]], what);
          const c = code.corners, p = found[0].location.points;
          const size = Math.hypot(c[2][0] - c[0][0], c[2][1] - c[0][1]);
          if (code.format === 'EAN_13') {  // a box along the bars, none of it in the add-on
            const xs = c.map((q) => q[0]), ys = c.map((q) => q[1]);
            for (const q of p) {
              const inside = q.x >= Math.min(...xs) - 4 && q.x <= Math.max(...xs) + 4 &&
                             q.y >= Math.min(...ys) - 4 && q.y <= Math.max(...ys) + 4;
              assertEq(inside, true, `${what}: corner ${q.x},${q.y} outside ${JSON.stringify(c)}`);
            }
          } else {
            p.forEach((q, i) => {
              const off = Math.hypot(q.x - c[i][0], q.y - c[i][1]);
              assertEq(off <= Math.max(4, size * 0.04), true, `${what}: corner ${i} at ${q.x},${q.y}, drawn at ${c[i]}`);
            });
          }
          checked++;
        }
        image.release();
      }
    }
    assertEq(checked, 10);
  )");
}

// Light codes on dark are read by the default templates, and not by the quick one.
TEST_F(RealCapture, InvertedCodesReadUnlessTheTemplateIsQuick) {
  ASSERT_TRUE(drawCorpus(tmpDir(), 4, "inverted:QR_CODE:0,inverted:CODE_128:0"));
  // Items are compared without filtering by type, so a capture must return the one code and
  // nothing else. The quick template has to return an empty list, not merely miss the text.
  eval(R"(
    const text = (buffer) => String.fromCharCode(...new Uint8Array(buffer));
    for (const truth of JSON.parse(text(readFileBytes(`${tmpDir}/manifest.json`))).images) {
      const path = `${tmpDir}/${truth.file}`, code = truth.codes[0];
      for (const template of ['', 'ReadBarcodes_Default', 'ReadSingleBarcode', `ReadBarcodes:${code.format}`]) {
        assertEq(captureFile(path, template).items.map((b) => b.text), [code.text], `${truth.file} ${template}`);
      }
      assertEq(captureFile(path, 'ReadBarcodes_SpeedFirst').items, [], truth.file);
    }
  )");
}

// A sheet of four identical labels: each is read once, where it is, by every template (zxing-cpp 1.4 aborted the
// process on two linear codes of the same text read together; ZXing's PDF417 detector looped for ever on identical
// codes). The PDF417 sheet only has to come back: some of its labels are not read.
TEST_F(RealCapture, IdenticalLabelsAreEachReadOnceWhereTheyAre) {
  // A sheet carries one symbology, so a failure names the format that caused it.
  const char* kSheets =
      "labels:QR_CODE:0,labels:DATAMATRIX:0,labels:PDF417:0,labels:CODE_128:0,labels:EAN_13:0,"
      "labels:ITF:0,labels:UPC_A:1";
  ASSERT_TRUE(drawCorpus(tmpDir(), 4, kSheets));
  // The labels share one text, so position is the one thing that tells them apart. The mean of a
  // code's four points is looked up in the label boxes, grown by 4 pixels a side; -1 means it lies
  // in none. Indices 0, 2, 2, 3 make a set of three from four reads and fail as a label read
  // twice. PDF417 is excused from the count of four, but what is read there must still have the
  // right text and lie in a label of its own.
  eval(R"(
    const text = (buffer) => String.fromCharCode(...new Uint8Array(buffer));
    for (const truth of JSON.parse(text(readFileBytes(`${tmpDir}/manifest.json`))).images) {
      const format = truth.codes[0].format, path = `${tmpDir}/${truth.file}`;
      for (const template of ['', 'ReadBarcodes_SpeedFirst', `ReadBarcodes:${format}`]) {
        const what = `${truth.file} ${template}`;
        const found = captureFile(path, template).items.filter((i) => i.type === 2);
        // each label's box, and the label each code read lies in
        const boxes = truth.codes.map((c) => [0, 1].map((k) => [Math.min(...c.corners.map((q) => q[k])) - 4,
                                                                  Math.max(...c.corners.map((q) => q[k])) + 4]));
        const labels = found.map((b) => {
          assertEq([b.formatString, b.text], [format, truth.codes[0].text], what);
          const [x, y] = [0, 1].map((k) => b.location.points.reduce((s, q) => s + (k ? q.y : q.x), 0) / 4);
          return boxes.findIndex(([[x0, x1], [y0, y1]]) => x >= x0 && x <= x1 && y >= y0 && y <= y1);
        });
        assertEq(labels.includes(-1) || new Set(labels).size !== labels.length, false, `${what}: ${labels}`);
        if (format !== 'PDF417') assertEq(labels.length, 4, what);
      }
    }
  )");
}

// ZXingReader's names of the formats.
std::string zxingName(const std::string& format) {
  // The same pairs stand the other way round in READER_NAMES of the corpus test; a format added to
  // one belongs in the other as well.
  static const std::pair<const char*, const char*> kNames[] = {
      {"QR_CODE", "QRCode"},   {"DATAMATRIX", "DataMatrix"}, {"AZTEC", "Aztec"},    {"PDF417", "PDF417"},
      {"CODE_128", "Code128"}, {"CODE_39", "Code39"},        {"CODE_93", "Code93"}, {"EAN_13", "EAN-13"},
      {"EAN_8", "EAN-8"},      {"UPC_A", "UPC-A"},           {"UPC_E", "UPC-E"},    {"ITF", "ITF"},
      {"CODABAR", "Codabar"}};
  for (const auto& [ours, theirs] : kNames) {
    if (format == ours) return theirs;
  }
  // An unknown format makes the caller search for a lone question mark between spaces, so a format
  // without an entry in the table shows up as a failed expectation, not as a silent pass.
  return "?";
}

// Each code of each sample, cut out with a margin (through the library: crop and save), read by ZXingReader: it must
// give the same format and the same bytes. (One code per file: this ZXingReader aborts on some multi-code images.)
TEST_F(RealCapture, ZxingReaderAgreesOnEveryCode) {
  // The margin of 30 pixels leaves the code some of the quiet zone that readers need around it.
  // The code's index is part of the file name, so several codes from one sample do not overwrite
  // each other. The list leaves the script as a JSON string, the value of its last expression.
  facebook::jsi::Value crops = eval(R"(
    const crops = [];
    for (const s of manifest.samples) {
      const image = imageIO_readFromFile(`${samplesDir}/${s.file}`);
      s.codes.forEach((code, i) => {
        const xs = code.corners.map((c) => c[0]), ys = code.corners.map((c) => c[1]);
        const rect = {left: Math.min(...xs) - 30, top: Math.min(...ys) - 30, right: Math.max(...xs) + 30,
                      bottom: Math.max(...ys) + 30, measuredInPercentage: false};
        const crop = imageProcessor_cropImage(image, rect);
        const path = `${tmpDir}/${s.file}.${i}.png`;
        imageIO_saveToFile(crop, path, false);
        crop.release();
        crops.push([path, code.format, code.bytes]);
      });
      image.release();
    }
    JSON.stringify(crops);
  )");
  std::string json = crops.asString(rt()).utf8(rt());
  // The list goes back in as a global string, so the later snippets need just an index put into
  // their source, with no quoting of paths or bytes.
  rt().global().setProperty(rt(), "cropList", facebook::jsi::String::createFromUtf8(rt(), json));
  auto count = static_cast<size_t>(eval("JSON.parse(cropList).length").asNumber());
  // A floor on the number of crops keeps the loop from passing with little or nothing to compare.
  // It is above the 21 samples because some hold several codes.
  ASSERT_GE(count, 28u);
  for (size_t i = 0; i < count; ++i) {
    std::string index = std::to_string(i);
    std::string path = eval("JSON.parse(cropList)[" + index + "][0]").asString(rt()).utf8(rt());
    std::string format = eval("JSON.parse(cropList)[" + index + "][1]").asString(rt()).utf8(rt());
    // Error output is merged in so that a crash or complaint of the reader appears in the failure
    // message. The format name is searched with a space on both sides, as it stands between file
    // name and text in the line, so a longer name that contains it does not match.
    std::string oneLine = run(std::string(ZEL_ZXING_READER) + " -1 '" + path + "' 2>&1");
    EXPECT_NE(oneLine.find(" " + zxingName(format) + " "), std::string::npos) << path << ": " << oneLine;
    // Error output is left out of the capture here, since it would mix with the bytes. run appends
    // by length, so zero bytes in the content survive.
    std::string bytes = run(std::string(ZEL_ZXING_READER) + " -bytes '" + path + "'");
    // Bytes may be anything: pass them as an ArrayBuffer, not as text.
    facebook::jsi::ArrayBuffer buffer = rt().global()
                                            .getPropertyAsFunction(rt(), "ArrayBuffer")
                                            .callAsConstructor(rt(), static_cast<double>(bytes.size()))
                                            .asObject(rt())
                                            .getArrayBuffer(rt());
    // The buffer was constructed with exactly this many bytes, so the copy fits.
    std::copy(bytes.begin(), bytes.end(), buffer.data(rt()));
    rt().global().setProperty(rt(), "readerBytes", buffer);
    // The manifest keeps bytes as base64, so the reader's output is encoded the same way before
    // comparing. A single byte 55, for example, becomes Nw==, padded as in the manifest. The
    // crop's path is the message, which points to the image to open after a failure.
    eval("assertEq(base64(new Uint8Array(readerBytes)), JSON.parse(cropList)[" + index + "][2], JSON.parse(cropList)[" +
         index + "][0]);");
  }
}

}  // namespace
}  // namespace zel::test
