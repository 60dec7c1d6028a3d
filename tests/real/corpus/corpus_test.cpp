// The corpus: phone-like photos of codes of every symbology ZXing writes, under one degradation a case (drawn from a
// seed into the case's own folder), captured the way an app captures them (JS calling captureFile through the
// library), scored against what was drawn and against ZXingReader (zxing-cpp, an independent reader) on the same
// files. A code is read exactly when its format and text are the drawn ones and its corners lie around the drawn
// code (the centre inside it); anything else reported is a false positive. Each case asserts its own goals and
// leaves its scores in $ZEL_CORPUS_SCORES; CorpusTotals (run by CTest after every case) prints the table by
// degradation and by symbology and asserts the goals over the whole corpus.

#include "../corpus.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "../real_fixture.h"

namespace zel::test {
namespace {

constexpr long kSeed = 20261221;

std::filesystem::path scoresDir() {
  const char* dir = std::getenv("ZEL_CORPUS_SCORES");
  return dir == nullptr ? std::filesystem::path() : std::filesystem::path(dir);
}

// The JS that scores one image: `truth` its manifest entry, `found` [[format, text, corners]] a reader gave
// (corners null where the reader gives none). Returns {codes: [{format, read, corners}], falsePositives}.
constexpr const char* kScoring = R"JS(
  globalThis.scoreImage = (truth, found) => {
    const left = found.slice(), codes = [];
    for (const code of truth.codes) {
      const c = code.corners, cx = c.reduce((s, p) => s + p[0], 0) / 4, cy = c.reduce((s, p) => s + p[1], 0) / 4;
      const grown = c.map(([x, y]) => [cx + (x - cx) * 1.25, cy + (y - cy) * 1.25]);
      const at = left.findIndex(([format, text, corners]) => format === code.format && text === code.text &&
                                (corners === null || inside(grown, centre(corners))));
      if (at < 0) {
        codes.push({format: code.format, read: false, corners: false});
        continue;
      }
      const corners = left[at][2];
      left.splice(at, 1);
      codes.push({format: code.format, read: true, corners: corners !== null && inOrder(c, corners)});
    }
    return {codes, falsePositives: left.length};
  };
  const centre = (q) => [q.reduce((s, p) => s + p.x, 0) / 4, q.reduce((s, p) => s + p.y, 0) / 4];
  // Corners in the symbol's own order: of the drawn corners taken from each of the four, either way round, the
  // reported ones lie closest to them as they are (clockwise from the symbol's own top-left).
  const inOrder = (c, corners) => {
    const cost = (order) => corners.reduce((s, p, i) => s + Math.hypot(p.x - c[order[i]][0], p.y - c[order[i]][1]), 0);
    const orders = [0, 1, 2, 3].flatMap((k) => [[0, 1, 2, 3].map((i) => (i + k) % 4),
                                               [0, 1, 2, 3].map((i) => (k - i + 4) % 4)]);
    const costs = orders.map(cost);
    return costs[0] === Math.min(...costs);
  };
  const inside = (q, [x, y]) => {
    let sign = 0;
    for (let i = 0; i < 4; i++) {
      const [ax, ay] = q[i], [bx, by] = q[(i + 1) % 4];
      const s = Math.sign((bx - ax) * (y - ay) - (by - ay) * (x - ax));
      if (s !== 0 && sign !== 0 && s !== sign) return false;
      if (s !== 0) sign = s;
    }
    return true;
  };
  // ZXingReader's names of the formats.
  globalThis.READER_NAMES = {QRCode: 'QR_CODE', DataMatrix: 'DATAMATRIX', Aztec: 'AZTEC', PDF417: 'PDF417',
                             Code128: 'CODE_128', Code39: 'CODE_39', Code93: 'CODE_93', 'EAN-13': 'EAN_13',
                             'EAN-8': 'EAN_8', 'UPC-A': 'UPC_A', 'UPC-E': 'UPC_E', ITF: 'ITF', Codabar: 'CODABAR'};
  globalThis.LINEAR = ['CODE_128', 'CODE_39', 'CODE_93', 'EAN_13', 'EAN_8', 'UPC_A', 'UPC_E', 'ITF', 'CODABAR'];
  // Counts of codes, exact reads (ours, ZXingReader's), reads with their corners in order, and false positives.
  globalThis.tally = (rows, key) => {
    const t = {};
    for (const row of rows) {
      for (const [i, code] of row.ours.codes.entries()) {
        const k = key(row, code);
        const e = t[k] ??= {codes: 0, ours: 0, theirs: 0, corners: 0, images: 0, oursFalse: 0, theirsFalse: 0};
        e.codes++;
        e.ours += code.read;
        e.corners += code.corners;
        e.theirs += row.theirs.codes[i].read;
      }
      const k = key(row, null);
      if (k !== null) {
        const e = t[k] ??= {codes: 0, ours: 0, theirs: 0, corners: 0, images: 0, oursFalse: 0, theirsFalse: 0};
        e.images++;
        e.oursFalse += row.ours.falsePositives;
        e.theirsFalse += row.theirs.falsePositives;
      }
    }
    return t;
  };
  const pct = (n, d) => (d === 0 ? '-' : (100 * n / d).toFixed(1) + '%');
  globalThis.table = (t, title) => {
    const lines = [`${title.padEnd(14)} ${'codes'.padStart(5)} ${'ours'.padStart(7)} ${'ZXingReader'.padStart(11)}` +
                   ` ${'corners'.padStart(7)} ${'false (ours/theirs)'.padStart(19)}`];
    const order = ['clean', 'inverted', 'rotated', 'small', 'blur', 'noise', 'perspective', 'low_contrast',
                   'uneven_light', 'jpeg', 'dense', 'mixed', 'multiple', 'none'];
    const rank = (k) => (order.includes(k) ? order.indexOf(k) : order.length);
    for (const [k, e] of Object.entries(t).sort(([a], [b]) => rank(a) - rank(b))) {
      lines.push(`${k.padEnd(14)} ${String(e.codes).padStart(5)} ${pct(e.ours, e.codes).padStart(7)} ` +
                 `${pct(e.theirs, e.codes).padStart(11)} ${pct(e.corners, e.ours).padStart(7)} ` +
                 `${(e.images === 0 ? '-' : e.oursFalse + '/' + e.theirsFalse).padStart(19)}`);
    }
    return lines.join('\n');
  };
)JS";

class Corpus : public RealTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    RealTest::SetUp();
    eval(kScoring);
  }
};

// One degradation (or two that are compared): every image captured by the library and read by ZXingReader.
TEST_P(Corpus, ReadsAtLeastAsWellAsZxingReader) {
  const std::string what = GetParam();
  ASSERT_TRUE(drawCorpus(tmpDir(), kSeed, what));
  auto images = static_cast<int>(eval(R"JS(
    const text = (buffer) => String.fromCharCode(...new Uint8Array(buffer));
    globalThis.images = JSON.parse(text(readFileBytes(`${tmpDir}/manifest.json`))).images;
    globalThis.rows = [];
    images.length;
  )JS")
                                     .asNumber());
  ASSERT_GT(images, 0);
  for (int i = 0; i < images; ++i) {
    std::string file = eval("images[" + std::to_string(i) + "].file").asString(rt()).utf8(rt());
    // One line a code: FILE FORMAT "TEXT" (this ZXingReader may abort on an image: what it printed counts).
    std::string lines = run(std::string(ZEL_ZXING_READER) + " -1 '" + (tmpDir() / file).string() + "' 2>/dev/null");
    rt().global().setProperty(rt(), "readerLines", facebook::jsi::String::createFromUtf8(rt(), lines));
    eval(R"JS(
      (() => {
        const truth = images[rows.length], path = `${tmpDir}/${truth.file}`;
        let ours, error = null;
        try {
          ours = captureFile(path, 'ReadBarcodes_Default').items.filter((item) => item.type === 2)
                     .map((b) => [b.formatString, b.text, b.location.points]);
        } catch (e) {
          ours = [];
          error = String(e.message);
        }
        const theirs = [];
        for (const line of readerLines.split('\n')) {
          const m = /^\S+ (\S+) "(.*)"$/.exec(line);
          if (m) theirs.push([READER_NAMES[m[1]] ?? m[1], m[2], null]);
  }
  rows.push({
    file : truth.file,
    degradation : truth.degradation,
    error,
    ours : scoreImage(truth, ours),
    theirs : scoreImage(truth, theirs)
  });
})();
    )JS");
  }
  std::string scores = eval("JSON.stringify(rows)").asString(rt()).utf8(rt());
  if (!scoresDir().empty()) {
    std::ofstream(scoresDir() / (what + ".json")) << scores;
  }
  std::cout << eval("table(tally(rows, (row) => row.degradation), 'degradation')").asString(rt()).utf8(rt()) << "\n";
  // The goals, each with a margin where the figures allow: at least ZXingReader's exact reads; inverted codes read
  // as often as upright (at least 90% as often); linear codes at any angle at least 65% of the time.
  eval(R"JS(
    const errors = rows.filter((row) => row.error !== null).map((row) => `${row.file}: ${row.error}`);
    assertEq(errors, [], 'captures that threw');
    const t = tally(rows, (row) => row.degradation);
    for (const [degradation, e] of Object.entries(t)) {
      assertEq(e.ours >= e.theirs, true, `${degradation}: ${e.ours} read exactly, ZXingReader ${e.theirs}`);
    }
    if (t.inverted) {  // the clean images, light on dark
      assertEq(t.inverted.ours >= 0.9 * t.clean.ours, true, `inverted ${t.inverted.ours}, upright ${t.clean.ours}`);
    }
    if (t.rotated) {
      const linear = tally(rows.filter((row) => LINEAR.includes(row.ours.codes[0].format)), () => 'linear').linear;
      assertEq(linear.ours >= 0.65 * linear.codes, true, `linear codes at any angle: ${linear.ours} of ${linear.codes}`);
    }
  )JS");
}

INSTANTIATE_TEST_SUITE_P(Degradations, Corpus,
                         ::testing::Values("clean,inverted", "rotated", "small", "blur", "noise", "perspective",
                                           "low_contrast", "uneven_light", "jpeg", "dense", "mixed", "multiple",
                                           "none"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (c == ',') c = '_';
                           }
                           return name;
                         });

// Every case's scores together: the table by degradation and by symbology, and the goals over the whole corpus.
class CorpusTotals : public Corpus {};

TEST_F(CorpusTotals, OverTheWholeCorpus) {
  std::string all = "[";
  int cases = 0;
  if (!scoresDir().empty() && std::filesystem::is_directory(scoresDir())) {
    for (const auto& entry : std::filesystem::directory_iterator(scoresDir())) {
      std::string rows = readFile(entry.path().string());
      all += (cases++ == 0 ? "" : ",") + rows;
    }
  }
  all += "]";
  if (cases < 13) GTEST_SKIP() << "the scores of " << cases << " of the 13 corpus cases: no totals";
  rt().global().setProperty(rt(), "scoreText", facebook::jsi::String::createFromUtf8(rt(), all));
  std::string report = eval(R"JS(
    globalThis.rows = JSON.parse(scoreText).flat();
    globalThis.all = tally(rows, () => 'all').all;
    ['corpus table', table(tally(rows, (row) => row.degradation), 'degradation'), '',
     table(tally(rows, (row, code) => (code === null ? null : code.format)), 'symbology'), '', table({all}, 'all'),
     `images ${rows.length}`, 'end of table'].join('\n');
  )JS")
                           .asString(rt())
                           .utf8(rt());
  std::cout << report << "\n";
  // Over the whole corpus: at least 80% of the codes read exactly, at most one false positive in 100 images, and
  // the corners of nearly every code read (95%) in the symbol's own order.
  eval(R"JS(
    assertEq(all.ours >= 0.8 * all.codes, true, `${all.ours} of ${all.codes} read exactly`);
    assertEq(all.oursFalse <= rows.length / 100, true, `${all.oursFalse} false positives in ${rows.length} images`);
    assertEq(all.corners >= 0.95 * all.ours, true, `${all.corners} of ${all.ours} with their corners in order`);
  )JS");
  std::filesystem::remove_all(scoresDir());
}

}  // namespace
}  // namespace zel::test
