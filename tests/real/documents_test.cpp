// Documents: the page of the bundled photo is found where the generator put it, straightened and enhanced, and
// published to the router's mailboxes; an image without a page gives no items.

#include "real_fixture.h"

namespace zel::test {
namespace {

using RealDocuments = RealTest;

TEST_F(RealDocuments, DetectsThePageWhereItWasDrawn) {
  eval(R"(
    const page = sample('document.png').document;
    const result = captureFile(`${samplesDir}/document.png`, 'DetectDocumentBoundaries_Default');
    assertEq([result.errorCode, result.items.map((i) => i.type)], [0, [8]]);
    const quad = result.items[0];
    quad.location.points.forEach((p, i) => {
      if (Math.hypot(p.x - page[i][0], p.y - page[i][1]) > 6) throw new Error(`corner ${i} at ${p.x},${p.y}, drawn at ${page[i]}`);
    });
    assertEq(quad.confidenceAsDocumentBoundary >= 70, true);
    assertEq([getCurrentDeskewedImages(), getCurrentEnhancedImages()], [[], []], 'detection publishes nothing');
  )");
}

TEST_F(RealDocuments, NormalizesThePageAndPublishesItsImages) {
  eval(R"(
    for (const [template, binary] of [['NormalizeDocument_Default', false], ['NormalizeDocument_Binary', true]]) {
      const result = captureFile(`${samplesDir}/document.png`, template);
      assertEq(result.items.map((i) => i.type), [8, 16, 64], template);
      const [quad, deskewedItem, enhancedItem] = result.items;
      assertEq(deskewedItem.sourceDeskewQuad.points, quad.location.points);
      const deskewed = getCurrentDeskewedImages(), enhanced = getCurrentEnhancedImages();
      assertEq([deskewed.length, enhanced.length, getCurrentDeskewedImages().length], [1, 1, 0], template);
      // The page is about as large as its edges, upright, and in gray (or black and white).
      const page = deskewed[0], better = enhanced[0];
      assertEq([Math.abs(page.width - 453) <= 6, Math.abs(page.height - 618) <= 6], [true, true], `${page.width}x${page.height}`);
      assertEq([better.width, better.height, better.format], [page.width, page.height, FORMATS.GRAY]);
      const values = new Set(grayOf(better));
      assertEq(binary ? [...values].sort((a, b) => a - b) : values.size > 2, binary ? [0, 255] : true, template);
      // The straightened page still holds its QR code, now upright.
      const codes = captureImageData(page, 'ReadBarcodes:QR_CODE').items;
      assertEq([codes.map((c) => c.text), Math.min(codes[0].angle, 360 - codes[0].angle) <= 2],
               [['INVOICE 2024-0611'], true]);
      page.release();
      better.release();
    }
  )");
}

TEST_F(RealDocuments, NoPageGivesNoItems) {
  eval(R"(
    const noise = Array.from({length: 80 * 60}, (_, i) => ((i * 7919) % 97) + 60);
    for (const values of [Array(80 * 60).fill(120), noise]) {
      const result = captureImageData(makeImage(gray(values), 80, 60, FORMATS.GRAY), 'NormalizeDocument_Default');
      assertEq([result.errorCode, result.items], [0, []]);
      assertEq(getCurrentDeskewedImages(), []);
    }
  )");
}

}  // namespace
}  // namespace zel::test
