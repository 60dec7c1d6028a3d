// Documents: the page of the bundled photo is found where the generator put it, straightened and enhanced, and
// published to the router's mailboxes; an image without a page gives no items; over a corpus of photos drawn from a
// seed (zeltest.DocumentCorpus: low contrast, uneven light, shadow, perspective, clutter, past the border, no page,
// a page darker than its desk, also past the border, a small page), every kind meets its goals.

#include <jni.h>

#include "real_fixture.h"
#include "zel/jni_refs.h"
#include "zel/jvm.h"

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
      // The page is about as large as its drawn edges, upright, and in gray (or black and white).
      const page = deskewed[0], better = enhanced[0];
      const drawn = sample('document.png').document, edge = (i, j) => Math.hypot(drawn[i][0] - drawn[j][0], drawn[i][1] - drawn[j][1]);
      const size = [(edge(0, 1) + edge(3, 2)) / 2, (edge(0, 3) + edge(1, 2)) / 2];
      assertEq([Math.abs(page.width - size[0]) <= 5, Math.abs(page.height - size[1]) <= 5], [true, true], `${page.width}x${page.height}`);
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

// The corpus: the median corner error of every kind of photo within 0.8% of the diagonal (the goal is 1%), every
// corner of every page in the page's own order (within 2% of the diagonal of where it was drawn), no page where there
// is none, and an enhanced image of each page that differs from its deskewed one.
TEST_F(RealDocuments, CorpusPagesFoundInTheirOwnCornerOrderAndNoneWhereThereIsNone) {
  using zel::jvm::LocalRef;
  JNIEnv* e = env();
  jclass corpus = jvm().findClass("zeltest.DocumentCorpus");
  jmethodID write = e->GetStaticMethodID(corpus, "write", "(Ljava/lang/String;J)Ljava/lang/String;");
  LocalRef<jstring> dir(e, e->NewStringUTF(tmpDir().c_str()));
  LocalRef<jstring> manifest(e, static_cast<jstring>(e->CallStaticObjectMethod(corpus, write, dir.get(), jlong{19})));
  e->DeleteGlobalRef(corpus);
  zel::jvm::throwIfJavaException(e, "DocumentCorpus.write");
  const char* chars = e->GetStringUTFChars(manifest.get(), nullptr);
  rt().global().setProperty(rt(), "corpusText", facebook::jsi::String::createFromUtf8(rt(), chars));
  e->ReleaseStringUTFChars(manifest.get(), chars);
  eval(R"(
    const photos = JSON.parse(corpusText), byKind = {};
    for (const photo of photos) {
      const result = captureFile(`${tmpDir}/${photo.file}`, 'NormalizeDocument_Default');
      const quads = result.items.filter((i) => i.type === 8);
      const kind = byKind[photo.kind] ??= {errors: [], photos: 0, found: 0};
      kind.photos++;
      kind.found += quads.length;
      const deskewed = getCurrentDeskewedImages(), enhanced = getCurrentEnhancedImages();
      if (!photo.corners) continue;
      const found = quads.length === 1 ? quads[0].location.points : undefined;
      photo.corners.forEach(([x, y], i) => kind.errors.push(found ? Math.hypot(found[i].x - x, found[i].y - y) : Infinity));
      if (found) {
        const a = new Uint8Array(imageProcessor_convertToGray(deskewed[0], 0.299, 0.587, 0.114).buffer);
        const b = new Uint8Array(enhanced[0].buffer);
        let differ = 0;
        for (let i = 0; i < a.length; i++) differ += Math.abs(a[i] - b[i]) > 16 ? 1 : 0;
        if (differ < a.length / 10) throw new Error(`${photo.file}: the enhanced page is hardly the deskewed one's gray`);
      }
      deskewed.concat(enhanced).forEach((image) => image.release());
    }
    const diagonal = Math.hypot(960, 720), table = [], missed = [];
    for (const [name, kind] of Object.entries(byKind)) {
      const errors = kind.errors.sort((a, b) => a - b);
      const median = errors.length ? (errors[(errors.length - 1) >> 1] + errors[errors.length >> 1]) / 2 : 0;
      table.push(`${name}: ${kind.found} of ${kind.photos} found, median ${median.toFixed(1)} px, worst ${errors[errors.length - 1]}`);
      if (name === 'no page') {
        if (kind.found !== 0) missed.push(name);
      } else {
        const far = errors.filter((d) => d > 0.02 * diagonal).length;
        if (median > 0.008 * diagonal || far > 0) missed.push(name);
      }
    }
    assertEq(missed, [], table.join('\n'));
    assertEq(Object.keys(byKind).length, 10);
  )");
}

}  // namespace
}  // namespace zel::test
