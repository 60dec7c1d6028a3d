package com.norvantic.sym;

import com.google.zxing.BarcodeFormat;
import com.google.zxing.BinaryBitmap;
import com.google.zxing.DecodeHintType;
import com.google.zxing.PlanarYUVLuminanceSource;
import com.google.zxing.ReaderException;
import com.google.zxing.common.HybridBinarizer;
import com.google.zxing.oned.MultiFormatOneDReader;
import java.util.ArrayList;
import java.util.EnumMap;
import java.util.EnumSet;
import java.util.List;
import java.util.Map;

/**
 * The checks on a linear code before it is reported: its box, with a quiet zone on both sides (along the scan line
 * and, for bars at a slant to it, across the bars), and for a weakly checked format the same text read again in a
 * band of its bars away from the scan line.
 */
final class LinearChecks {
    /** How far, in modules, bars may run on beyond ZXing's point before the code has no quiet zone. */
    private static final int QUIET_REACH_MODULES = 10;
    /** The quiet zone checked after a code's outer bar, in modules. */
    private static final int QUIET_MODULES = 5;
    /** The share (0 to 1) of a line's samples whose dark and light must match the scan line's to carry the bars. */
    private static final double BAR_AGREEMENT = 0.75;
    /** Linear formats without a check character or with a short one: found by chance in print and other codes. */
    static final EnumSet<BarcodeFormat> WEAKLY_CHECKED = EnumSet.of(BarcodeFormat.ITF, BarcodeFormat.UPC_E,
            BarcodeFormat.CODABAR, BarcodeFormat.CODE_39, BarcodeFormat.RSS_14, BarcodeFormat.RSS_EXPANDED);

    private final ScanImage mImage;
    private final CornerGeometry mGeometry;

    LinearChecks(ScanImage image, CornerGeometry geometry) {
        mImage = image;
        mGeometry = geometry;
    }

    /**
     * A linear code's box: along the scan line from a to b (ZXing's points, inside the start and stop patterns)
     * stretched to the outer bars, and across it as far as the bars run on both sides; clockwise from the code's own
     * top-left (a's side, above the scan line as the code reads left to right). Null when the code has no quiet
     * zone: more than {@value #QUIET_REACH_MODULES} modules of bars beyond a point, or dark pixels in the
     * {@value #QUIET_MODULES} modules after the outer bar. A linear reader finds codes in the runs of other codes and
     * of print (UPC-E in the modules of a QR code or in part of an EAN-13); a real code stands clear of them.
     */
    float[] lineBox(float[] a, float[] b, float module) {
        float len = (float) Math.hypot(b[0] - a[0], b[1] - a[1]);
        if (len < 1) {
            len = 1;
        }
        float dx = (b[0] - a[0]) / len, dy = (b[1] - a[1]) / len;
        float limit = 40 * Math.max(1, module);
        float start = mGeometry.outerBar(a, -dx, -dy, module, limit);
        float end = mGeometry.outerBar(b, dx, dy, module, limit);
        float reach = QUIET_REACH_MODULES * module + 2;
        if (start > reach || end > reach) {
            return null;
        }
        float[] first = {a[0] - dx * start, a[1] - dy * start}, last = {b[0] + dx * end, b[1] + dy * end};
        if (!quiet(first, -dx, -dy, module) || !quiet(last, dx, dy, module)) {
            return null;
        }
        float nx = -dy, ny = dx; // down, as the code reads
        float[] up = barsRun(first, last, -nx, -ny), down = barsRun(first, last, nx, ny);
        float[] quad = new float[8];
        float[][] sides = {up, up, down, down};
        float[][] ends = {first, last, last, first};
        for (int i = 0; i < 4; i++) {
            float sign = i < 2 ? -1 : 1, run = sides[i][0], shift = sides[i][1];
            quad[2 * i] = ends[i][0] + sign * nx * run + dx * shift;
            quad[2 * i + 1] = ends[i][1] + sign * ny * run + dy * shift;
        }
        // Bars at a slant to the scan line: the code runs across them, not along the line, and a line across a
        // longer code at a slant can read part of it. The quiet zones must hold across the bars too.
        float bx = quad[0] - quad[6], by = quad[1] - quad[7], bars = (float) Math.hypot(bx, by);
        if (bars >= 2 * module) {
            float ax = -by / bars, ay = bx / bars; // across the bars, the way the code reads
            if (ax * dx + ay * dy < 0) {
                ax = -ax;
                ay = -ay;
            }
            if (ax * dx + ay * dy < 0.985f && (!quiet(CornerGeometry.mid(quad, 0, 3), -ax, -ay, module)
                    || !quiet(CornerGeometry.mid(quad, 1, 2), ax, ay, module))) {
                return null;
            }
        }
        return quad;
    }

    /**
     * Whether the {@value #QUIET_MODULES} modules after an outer bar at p, stepping by (dx, dy), are clear of bars:
     * their levels vary by less than half the code's contrast, or change between dark and light at most once (the
     * edge of a shadow). The image's edge ends the zone.
     */
    private boolean quiet(float[] p, float dx, float dy, float module) {
        int codeLo = 255, codeHi = 0;
        for (float t = 0; t < 10 * module; t += 1) { // the code's own levels, inward from its outer bar
            int v = mImage.lumaAt(p[0] - dx * t, p[1] - dy * t);
            if (v >= 0) {
                codeLo = Math.min(codeLo, v);
                codeHi = Math.max(codeHi, v);
            }
        }
        List<Integer> zone = new ArrayList<>();
        int lo = 255, hi = 0;
        for (float t = 1 + module / 2; t < QUIET_MODULES * module; t += 1) {
            int v = mImage.lumaAt(p[0] + dx * t, p[1] + dy * t);
            if (v < 0) {
                break;
            }
            zone.add(v);
            lo = Math.min(lo, v);
            hi = Math.max(hi, v);
        }
        if ((hi - lo) * 2 < codeHi - codeLo) {
            return true;
        }
        int threshold = (lo + hi + 1) / 2, changes = 0;
        for (int i = 1; i < zone.size(); i++) {
            changes += (zone.get(i) < threshold) != (zone.get(i - 1) < threshold) ? 1 : 0;
        }
        return changes <= 1;
    }

    /**
     * Whether a linear code reads the same in a band of its bars away from the scan line: from a tenth to two fifths
     * of its height, or from three fifths to nine tenths. A reader's false codes in print or in another code's
     * modules do not: their runs end at the scan line.
     */
    boolean readsAgain(BarcodeFormat format, String text, float[] quad, float module) {
        Map<DecodeHintType, Object> hints = new EnumMap<>(DecodeHintType.class);
        hints.put(DecodeHintType.POSSIBLE_FORMATS, EnumSet.of(format));
        hints.put(DecodeHintType.TRY_HARDER, Boolean.TRUE);
        float ex = quad[2] - quad[0], ey = quad[3] - quad[1];
        float len = (float) Math.hypot(ex, ey);
        if (len < 1) {
            return false;
        }
        // Narrow bars are sampled at twice the resolution, every sample between pixels interpolated.
        float step = module < 2.5f ? 0.5f : 1, margin = 8 * module;
        float dx = ex / len * step, dy = ey / len * step;
        int n = (int) ((len + 2 * margin) / step);
        for (float f : new float[] {0.1f, 0.6f}) {
            // A band of the code from f to f + 0.3 of its height, rows along it with its quiet zones, as a plane.
            int rows = 40;
            byte[] band = new byte[n * rows];
            for (int r = 0; r < rows; r++) {
                float g = f + 0.3f * r / (rows - 1);
                float sx = quad[0] + (quad[6] - quad[0]) * g - dx / step * margin;
                float sy = quad[1] + (quad[7] - quad[1]) * g - dy / step * margin;
                for (int i = 0; i < n; i++) {
                    int v = mImage.bilinear(sx + dx * i, sy + dy * i);
                    band[r * n + i] = (byte) (mImage.inverted ? 255 - v : v);
                }
            }
            try {
                BinaryBitmap bitmap = new BinaryBitmap(
                        new HybridBinarizer(new PlanarYUVLuminanceSource(band, n, rows, 0, 0, n, rows, false)));
                if (new MultiFormatOneDReader(hints).decode(bitmap, hints).getText().equals(text)) {
                    return true;
                }
            } catch (ReaderException | RuntimeException e) {
                // not in this band
            }
        }
        return false;
    }

    /**
     * How far the bars between p and q run on across the line, stepping by (nx, ny), and how far along the line
     * they have drifted there (bars at a slant to the scan line): {run, drift}. Each step's line may drift a pixel
     * either way from the last; it counts while it has the contrast and, over {@value #BAR_AGREEMENT} of its
     * samples, the dark and light of the line p-q.
     */
    private float[] barsRun(float[] p, float[] q, float nx, float ny) {
        float len = (float) Math.hypot(q[0] - p[0], q[1] - p[1]);
        int n = Math.max(8, Math.min(512, (int) len));
        float dx = (q[0] - p[0]) / Math.max(1, len), dy = (q[1] - p[1]) / Math.max(1, len);
        boolean[] reference = new boolean[n];
        int contrast = barLine(p, q, 0, 0, n, reference);
        float[] found = {0, 0};
        if (contrast <= 0) {
            return found;
        }
        boolean[] line = new boolean[n];
        float drift = 0;
        for (int k = 1; k < 4 * len; k++) {
            int best = -1;
            float bestDrift = drift;
            for (float d = drift - 1; d <= drift + 1; d++) {
                if (barLine(p, q, nx * k + dx * d, ny * k + dy * d, n, line) * 2 < contrast) {
                    continue;
                }
                int same = 0;
                for (int i = 0; i < n; i++) {
                    same += line[i] == reference[i] ? 1 : 0;
                }
                if (same > best) {
                    best = same;
                    bestDrift = d;
                }
            }
            if (best < BAR_AGREEMENT * n) {
                break;
            }
            drift = bestDrift;
            found[0] = k;
            found[1] = drift;
        }
        return found;
    }

    /**
     * The line p-q shifted by (ox, oy), n samples binarized at its own middle level into dark; returns its
     * contrast, -1 when part of it is outside the image.
     */
    private int barLine(float[] p, float[] q, float ox, float oy, int n, boolean[] dark) {
        int[] v = new int[n];
        int lo = 255, hi = 0;
        for (int i = 0; i < n; i++) {
            float t = (i + 0.5f) / n;
            v[i] = mImage.lumaAt(p[0] + (q[0] - p[0]) * t + ox, p[1] + (q[1] - p[1]) * t + oy);
            if (v[i] < 0) {
                return -1;
            }
            lo = Math.min(lo, v[i]);
            hi = Math.max(hi, v[i]);
        }
        int threshold = (lo + hi + 1) / 2;
        for (int i = 0; i < n; i++) {
            dark[i] = v[i] < threshold;
        }
        return hi - lo;
    }
}
