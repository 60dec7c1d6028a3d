package com.norvantic.sym;

import android.graphics.Point;
import com.google.zxing.BarcodeFormat;
import com.google.zxing.ResultPoint;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.core.imaging.Homography;
import java.util.ArrayList;
import java.util.List;

/**
 * Where a code's corners lie in the image, clockwise from the symbol's own top-left: QR corners from its finder
 * patterns, DataMatrix, Aztec and PDF417 ones from ZXing's points (a PDF417 side that ZXing did not see found by
 * walking the rows), and what they are measured with: module sizes from runs, the last bar along a line, the angle.
 */
final class CornerGeometry {
    private final ScanImage mImage;

    CornerGeometry(ScanImage image) {
        mImage = image;
    }

    /** QR corners from the three finder-pattern centres (bottom-left, top-left, top-right). */
    static final class QrGeometry {
        final float[] corners;
        final float moduleSize;
        final int dimension;
        final boolean mirrored;

        QrGeometry(ResultPoint[] p, float[] finderModules) {
            float[] quad;
            ResultPoint bl = p[0], tl = p[1], tr = p[2];
            moduleSize = (finderModules[0] + finderModules[1] + finderModules[2]) / 3;
            float across = (ResultPoint.distance(tl, tr) + ResultPoint.distance(tl, bl)) / 2;
            int d = Math.round(across / moduleSize) + 7;
            switch (d & 3) { // a QR dimension is 4 k + 1
                case 0:
                    d++;
                    break;
                case 2:
                    d--;
                    break;
                case 3:
                    d -= 2;
                    break;
                default:
                    break;
            }
            dimension = Math.max(21, d);
            float n = dimension - 7;
            float ux = (tr.getX() - tl.getX()) / n, uy = (tr.getY() - tl.getY()) / n;
            float vx = (bl.getX() - tl.getX()) / n, vy = (bl.getY() - tl.getY()) / n;
            double[] square;
            if (p.length >= 4 && p[3] != null && dimension > 21) {
                // Module space to the image through the three finder centres and the bottom-right alignment
                // pattern (at module dimension - 6.5), as the decoder samples it: right in perspective too.
                double m = dimension;
                double[] modules = {3.5, 3.5, m - 3.5, 3.5, m - 6.5, m - 6.5, 3.5, m - 3.5};
                double[] image = {tl.getX(), tl.getY(), tr.getX(), tr.getY(), p[3].getX(), p[3].getY(), bl.getX(),
                    bl.getY()};
                double[] h = Homography.multiply(Homography.squareToQuad(image),
                        Homography.invert(Homography.squareToQuad(modules)));
                square = new double[] {0, 0, m, 0, m, m, 0, m};
                quad = new float[8];
                for (int i = 0; i < 4; i++) {
                    double[] c = Homography.apply(h, square[2 * i], square[2 * i + 1]);
                    quad[2 * i] = (float) c[0];
                    quad[2 * i + 1] = (float) c[1];
                }
            } else {
                float e = 3.5f; // a finder centre lies 3.5 modules in from the symbol's edges
                quad = new float[] {
                    tl.getX() - e * ux - e * vx, tl.getY() - e * uy - e * vy,
                    tr.getX() + e * ux - e * vx, tr.getY() + e * uy - e * vy,
                    tr.getX() + bl.getX() - tl.getX() + e * ux + e * vx,
                    tr.getY() + bl.getY() - tl.getY() + e * uy + e * vy,
                    bl.getX() - e * ux + e * vx, bl.getY() - e * uy + e * vy,
                };
            }
            corners = quad;
            // A QR code seen in a mirror has its top-right finder anticlockwise of the bottom-left one.
            mirrored = ux * vy - uy * vx < 0;
        }
    }

    /**
     * A PDF417 code's corners from ZXing's points (top-left, bottom-left, top-right, bottom-right, then the inner
     * ends of the start and stop patterns). A blurred code may be decoded from one side's pattern alone, with the
     * other side's points null: that side is found by walking along the top and bottom rows to the last bar before
     * the quiet zone. Null when neither side is known.
     */
    float[] pdf417Corners(ResultPoint[] p) {
        if (p.length < 4) {
            return null;
        }
        boolean left = p[0] != null && p[1] != null, right = p[2] != null && p[3] != null;
        if (left && right) {
            return twoDCorners(BarcodeFormat.PDF_417, p);
        }
        if (!left && !right) {
            return null;
        }
        ResultPoint top = left ? p[0] : p[2], bottom = left ? p[1] : p[3];
        // Across the rows, towards the missing side: the edge turned a quarter (clockwise from the left edge going
        // down, anticlockwise from the right one).
        float ex = bottom.getX() - top.getX(), ey = bottom.getY() - top.getY();
        float length = (float) Math.hypot(ex, ey);
        if (length < 1) {
            return null;
        }
        float dx = (left ? ey : -ey) / length, dy = (left ? -ex : ex) / length;
        float[] t = {top.getX() + ex * 0.1f, top.getY() + ey * 0.1f};
        float[] b = {bottom.getX() - ex * 0.1f, bottom.getY() - ey * 0.1f};
        // The start and stop patterns are 17 modules wide (to the inner points); no space in the rows is wider
        // than 6 modules: walk on past gaps of up to 7.
        ResultPoint inner = p.length >= 8 ? (left ? p[4] : p[6]) : null;
        float module = inner != null ? ResultPoint.distance(top, inner) / 17
                : runModuleSize(t, new float[] {t[0] + dx * length, t[1] + dy * length});
        float gap = Math.max(1, module) * 7 / 3, limit = mImage.width + mImage.height;
        float reach = Math.max(outerBar(t, dx, dy, gap, limit), outerBar(b, dx, dy, gap, limit));
        float[] far = {top.getX() + dx * reach, top.getY() + dy * reach, bottom.getX() + dx * reach,
            bottom.getY() + dy * reach};
        return left ? new float[] {top.getX(), top.getY(), far[0], far[1], far[2], far[3], bottom.getX(), bottom.getY()}
                    : new float[] {far[0], far[1], top.getX(), top.getY(), bottom.getX(), bottom.getY(), far[2], far[3]};
    }

    static float[] twoDCorners(BarcodeFormat format, ResultPoint[] p) {
        int[] order;
        switch (format) {
            case DATA_MATRIX:
                order = new int[] {0, 3, 2, 1}; // ZXing: top-left, bottom-left, bottom-right, top-right
                break;
            case AZTEC:
                order = new int[] {3, 0, 1, 2}; // ZXing: top-right, bottom-right, bottom-left, top-left
                break;
            default:
                order = new int[] {0, 2, 3, 1}; // PDF417: top-left, bottom-left, top-right, bottom-right
        }
        float[] q = new float[8];
        for (int i = 0; i < 4; i++) {
            q[2 * i] = p[order[i]].getX();
            q[2 * i + 1] = p[order[i]].getY();
        }
        return q;
    }

    /**
     * How far from p, stepping by (dx, dy), the last dark pixel lies before a light run of 3 modules or more, looking
     * no further than {@code limit}.
     */
    float outerBar(float[] p, float dx, float dy, float module, float limit) {
        int threshold = lineThreshold(p, dx, dy, module);
        float lastDark = 0;
        float gapLimit = Math.max(3, 3 * module);
        for (float t = 0; t < limit; t += 1) {
            int v = mImage.lumaAt(p[0] + dx * t, p[1] + dy * t);
            if (v < 0) {
                break;
            }
            if (v < threshold) {
                lastDark = t;
            } else if (t - lastDark > gapLimit) {
                break;
            }
        }
        return lastDark + 0.5f;
    }

    private int lineThreshold(float[] p, float dx, float dy, float module) {
        int lo = 255, hi = 0;
        for (float t = -10 * module; t < 10 * module; t += 1) {
            int v = mImage.lumaAt(p[0] + dx * t, p[1] + dy * t);
            if (v >= 0) {
                lo = Math.min(lo, v);
                hi = Math.max(hi, v);
            }
        }
        return (lo + hi + 1) / 2;
    }

    /** The 25th-percentile length of the light and dark runs between a and b; 1 when there are none. */
    float runModuleSize(float[] a, float[] b) {
        float len = (float) Math.hypot(b[0] - a[0], b[1] - a[1]);
        int n = (int) len;
        if (n < 2) {
            return 1;
        }
        int[] samples = new int[n];
        int lo = 255, hi = 0;
        for (int i = 0; i < n; i++) {
            float t = i / (float) n;
            samples[i] = Math.max(0, mImage.lumaAt(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t));
            lo = Math.min(lo, samples[i]);
            hi = Math.max(hi, samples[i]);
        }
        int threshold = (lo + hi + 1) / 2;
        List<Integer> runs = new ArrayList<>();
        int run = 1;
        for (int i = 1; i < n; i++) {
            if ((samples[i] < threshold) == (samples[i - 1] < threshold)) {
                run++;
            } else {
                runs.add(run);
                run = 1;
            }
        }
        if (runs.size() < 2) {
            return 1;
        }
        List<Integer> inner = new ArrayList<>(runs.subList(1, runs.size())); // the first run may be cut short
        inner.sort(null);
        return inner.get(inner.size() / 4) * len / n;
    }

    static float[] mid(float[] q, int i, int j) {
        return new float[] {(q[2 * i] + q[2 * j]) / 2, (q[2 * i + 1] + q[2 * j + 1]) / 2};
    }

    static Quadrilateral toQuadrilateral(float[] q) {
        Point[] points = new Point[4];
        for (int i = 0; i < 4; i++) {
            points[i] = new Point(Math.round(q[2 * i]), Math.round(q[2 * i + 1]));
        }
        return new Quadrilateral(points);
    }

    static int angle(float[] q) {
        double degrees = Math.toDegrees(Math.atan2(q[3] - q[1], q[2] - q[0]));
        return ((int) Math.round(degrees) % 360 + 360) % 360;
    }
}
