// Image files and encoded bytes: PNG and BMP round trips keep every byte, JPEG stays within a tolerance, GIF reads
// back, overwrite is honoured, missing, corrupt and unnamed files raise; the editor view keeps each view's image.
// Files go only into the test's temporary folder.

#include <fstream>

#include "real_fixture.h"

namespace zel::test {
namespace {

// Puts the image codecs through files and memory buffers, with scripts passed to eval doing the
// saving, reading and comparing. SetUp leaves a shared gradient and a byte-dump helper among the
// JS globals, so it has to finish before a test body runs its script. Byte-level damage is done in
// C++: one test writes a broken PNG before its script, another cuts good files short between a
// script that makes them and a script that reads the copies. The editor view test uses the same
// helpers but stores images by view number instead of by path.
class RealFiles : public RealTest {
 protected:
  void SetUp() override {
    RealTest::SetUp();
    // The base SetUp must come first, since it creates the runtime these globals go into. Pixel
    // 17, for example, is [16, 32, 238, 255]. bytesOf copies the whole buffer, row padding
    // included.
    eval(R"JS(
      // A 16x8 colour gradient with alpha, and the bytes of an image.
      globalThis.gradient = Array.from({length: 128}, (_, i) => [(i % 16) * 16, Math.floor(i / 16) * 32, 255 - i, 255]);
      globalThis.bytesOf = (image) => Array.from(new Uint8Array(image.buffer));
    )JS");
  }
};

TEST_F(RealFiles, LosslessRoundTripsKeepEveryByte) {
  // The file extension picks the format on one path and the numeric code on the other, and both
  // must give the same bytes. These images have no padding, so the strides can be compared too.
  // RGBA takes its alpha from blue (255 down to 128), so a codec that dropped alpha would fail. In
  // the second loop the sources have 5 padding bytes a row, hence the comparison by pixelsOf,
  // which skips them; gray NV21 is expected back as RGB with equal channels.
  eval(R"(
    // [file format code, extension, pixel formats it keeps byte for byte]
    for (const [code, ext, formats] of [[0, 'png', ['GRAY', 'RGB', 'RGBA']], [2, 'bmp', ['GRAY', 'RGB']]]) {
      for (const name of formats) {
        const image = makeImage(gradient.map(([r, g, b]) => name === 'GRAY' ? [r, r, r, 255] : [r, g, b, name === 'RGBA' ? b : 255]), 16, 8, FORMATS[name]);
        const path = `${tmpDir}/${name}.${ext}`;
        imageIO_saveToFile(image, path, false);
        const fromFile = imageIO_readFromFile(path);
        const fromMemory = imageIO_readFromMemory(imageIO_saveToMemory(image, code));
        for (const back of [fromFile, fromMemory]) {
          assertEq([back.width, back.height, back.stride, back.format, bytesOf(back)],
                   [16, 8, image.stride, image.format, bytesOf(image)], `${name} ${ext}`);
        }
      }
    }
    // Other formats come back as the pixels they hold: a padded BGR or ARGB image reads back as RGB or RGBA.
    for (const [name, back] of [['BGR', 'RGB'], ['ARGB', 'RGBA'], ['NV21', 'GRAY']]) {
      const pixels = name === 'NV21' ? gradient.map(([r]) => [r, r, r, 255]) : gradient;
      const image = makeImage(pixels, 16, 8, FORMATS[name], 5);
      const read = imageIO_readFromMemory(imageIO_saveToMemory(image, 0));
      assertEq([read.format, pixelsOf(read)], [FORMATS[name === 'NV21' ? 'RGB' : back], pixelsOf(image)], name);
    }
  )");
}

TEST_F(RealFiles, JpegWithinToleranceAndGifReadsBack) {
  // The upper-case extension must still select JPEG. The error is averaged over 16 x 8 x 3 = 384
  // bytes, as JPEG may shift single values. The GIF holds just the four grays 0, 80, 160 and 240,
  // few enough for its palette, so it must match exactly.
  eval(R"(
    const image = makeImage(gradient, 16, 8, FORMATS.RGB);
    const path = `${tmpDir}/photo.JPG`;
    imageIO_saveToFile(image, path, true);
    const read = imageIO_readFromFile(path);
    assertEq([read.width, read.height, read.format], [16, 8, FORMATS.RGB]);
    const a = bytesOf(image), b = bytesOf(read);
    const meanError = a.reduce((sum, v, i) => sum + Math.abs(v - b[i]), 0) / a.length;
    assertEq(meanError < 6, true, `mean error ${meanError}`);
    // A GIF keeps a few colours exactly (the JDK's GIF writer garbles images a few pixels wide: 16x8 here).
    const levels = Array.from({length: 128}, (_, i) => (i % 4) * 80);
    const gif = imageIO_readFromMemory(imageIO_saveToMemory(makeImage(gray(levels), 16, 8, FORMATS.GRAY), 3));
    assertEq([gif.width, gif.height, pixelsOf(gif).map((p) => p[0])], [16, 8, levels]);
  )");
}

TEST_F(RealFiles, OverwriteMissingCorruptAndUnknownFilesRaise) {
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // script opens it.
  std::ofstream(tmpDir() / "corrupt.png", std::ios::binary) << "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR";
  // Order matters for once.png: the first save succeeds because the path is free, the second must
  // raise because it is taken, and the third replaces the content.
  eval(R"(
    const image = makeImage(gray([1, 2, 3, 4]), 2, 2, FORMATS.GRAY);
    const path = `${tmpDir}/once.png`;
    imageIO_saveToFile(image, path, false);
    assertThrows(() => imageIO_saveToFile(image, path, false), /file exists and overwrite is false/);
    imageIO_saveToFile(makeImage(gray([9, 9, 9, 9]), 2, 2, FORMATS.GRAY), path, true);
    assertEq(bytesOf(imageIO_readFromFile(path)), [9, 9, 9, 9], 'overwritten');
    assertThrows(() => imageIO_readFromFile(`${tmpDir}/missing.png`), /no such file: .*missing.png/);
    assertThrows(() => imageIO_readFromFile(`${tmpDir}/corrupt.png`), /corrupt\.png: (corrupt image data|not an image|truncated PNG)/);
    assertThrows(() => imageIO_readFromMemory(new Uint8Array([1, 2, 3]).buffer), /not an image of a known format/);
    assertThrows(() => imageIO_saveToFile(image, `${tmpDir}/noextension`, true), /cannot tell the image file format/);
    assertThrows(() => imageIO_saveToFile(image, `${tmpDir}/no/such/folder/x.png`, true), /cannot write/);
    assertThrows(() => imageIO_saveToMemory(image, 9), /unknown image file format 9/);
  )");
}

// A file cut short is an error naming the file and what is missing, whichever way it is read; bytes after a JPEG's
// end marker, as some cameras write, are no damage.
TEST_F(RealFiles, TruncatedFilesAreErrorsThatSayWhatIsMissing) {
  // The half cuts below are expected to fall inside the compressed data, so a change to this
  // picture's size or content could move them into another part of the file.
  eval(R"(
    const photo = makeImage(Array.from({length: 96 * 64}, (_, i) => [i % 96 * 2, i / 96 * 3 & 255, 90, 255]), 96, 64, FORMATS.RGB);
    imageIO_saveToFile(photo, `${tmpDir}/photo.jpg`, true);
    imageIO_saveToFile(photo, `${tmpDir}/photo.png`, true);
  )");
  struct Cut {
    const char* from;
    const char* to;
    long keep;  // bytes kept; negative: that many cut from the end; 0: half
  };
  // Losing 2 bytes removes a JPEG's end marker, or half of the checksum that closes a PNG's IEND
  // chunk. Keeping 30 bytes of a PNG stops inside IHDR, which runs from byte 8 to byte 32 with its
  // length, type and checksum.
  for (const Cut& cut :
       {Cut{"photo.jpg", "end.jpg", -2}, Cut{"photo.jpg", "half.jpg", 0}, Cut{"photo.jpg", "head.jpg", 40},
        Cut{"photo.png", "end.png", -2}, Cut{"photo.png", "half.png", 0}, Cut{"photo.png", "head.png", 30}}) {
    std::string bytes = readFile((tmpDir() / cut.from).string());
    // A negative keep is converted to unsigned and wraps, so the sum still subtracts: 1000 bytes
    // with -2 gives 998. The file must be at least that long, or the size becomes huge and resize
    // throws.
    bytes.resize(cut.keep < 0 ? bytes.size() + cut.keep : cut.keep == 0 ? bytes.size() / 2 : cut.keep);
    std::ofstream(tmpDir() / cut.to, std::ios::binary) << bytes;
  }
  // Appended after the loop, so that the cut copies are made from the unextended JPEG.
  std::ofstream(tmpDir() / "photo.jpg", std::ios::binary | std::ios::app) << "trailing bytes after the end marker";
  // Captures report the damage as error code -10012, while the imageIO functions raise. The same
  // pattern is reused through its source text, with the file name or "image bytes" expected in
  // front of it. The last loop shows that the uncut originals still read, the JPEG with its
  // trailing bytes included.
  eval(R"(
    const cases = [['end.jpg', /truncated JPEG: the data ends after \d+ bytes, (inside its compressed image data|before its end of image marker)/],
                   ['half.jpg', /truncated JPEG: the data ends after \d+ bytes, inside its compressed image data/],
                   ['head.jpg', /truncated JPEG: the data ends after 40 bytes, inside a segment of \d+ bytes at byte \d+/],
                   ['end.png', /truncated PNG: the data ends after \d+ bytes, inside the chunk IEND of 0 bytes/],
                   ['half.png', /truncated PNG: the data ends after \d+ bytes, inside the chunk IDAT/],
                   ['head.png', /truncated PNG: the data ends after 30 bytes, inside the chunk IHDR of 13 bytes at byte 8/]];
    for (const [file, what] of cases) {
      const path = `${tmpDir}/${file}`;
      const captured = captureFile(path, 'ReadBarcodes_Default');
      assertEq([captured.errorCode, captured.items, what.test(captured.errorMessage), captured.errorMessage.startsWith(path)],
               [-10012, [], true, true], `${file}: ${captured.errorMessage}`);
      assertThrows(() => imageIO_readFromFile(path), new RegExp(`${file}: ${what.source}`));
      assertThrows(() => imageIO_readFromMemory(readFileBytes(path)), new RegExp(`image bytes: ${what.source}`));
      assertEq(captureFileBytes(readFileBytes(path), '').errorCode, -10012, file);
    }
    for (const file of ['photo.jpg', 'photo.png']) {
      const whole = imageIO_readFromFile(`${tmpDir}/${file}`);
      assertEq([whole.width, whole.height, captureFile(`${tmpDir}/${file}`, '').errorCode], [96, 64, 0], file);
    }
  )");
}

TEST_F(RealFiles, EditorViewKeepsEachViewsImage) {
  // The 3-pixel rows have a stride of 4, and bytesOf compares the padding byte as well. Releasing
  // the first copy before the second read shows that the view's own image survives it.
  eval(R"(
    const seven = makeImage(gray([1, 2, 3, 4, 5, 6]), 3, 2, FORMATS.GRAY, 1);
    const eight = makeImage(gradient, 16, 8, FORMATS.RGBA);
    editorView_setOriginalImage(7, seven);
    editorView_setOriginalImage(8, eight);
    for (let i = 0; i < 2; i++) {  // reading does not take the image away
      const back = isaGetImageData('editorView/7');
      assertEq([back.width, back.height, back.stride, bytesOf(back)], [3, 2, 4, bytesOf(seven)]);
      back.release();
    }
    assertEq(bytesOf(isaGetImageData('editorView/8')), bytesOf(eight));
    editorView_setOriginalImage(7, eight);
    assertEq(isaGetImageData('editorView/7').width, 16, 'a new image replaces the view\'s');
  )");
}

}  // namespace
}  // namespace zel::test
