package com.norvantic.sym;

import android.graphics.Point;
import com.google.zxing.BarcodeFormat;
import com.google.zxing.BinaryBitmap;
import com.google.zxing.DecodeHintType;
import com.google.zxing.FormatException;
import com.google.zxing.Reader;
import com.google.zxing.PlanarYUVLuminanceSource;
import com.google.zxing.ReaderException;
import com.google.zxing.Result;
import com.google.zxing.ResultMetadataType;
import com.google.zxing.ResultPoint;
import com.google.zxing.common.CharacterSetECI;
import com.google.zxing.common.HybridBinarizer;
import com.google.zxing.aztec.AztecReader;
import com.google.zxing.datamatrix.DataMatrixReader;
import com.google.zxing.multi.GenericMultipleBarcodeReader;
import com.google.zxing.multi.qrcode.QRCodeMultiReader;
import com.google.zxing.oned.MultiFormatOneDReader;
import com.google.zxing.pdf417.PDF417Reader;
import com.google.zxing.pdf417.detector.Detector;
import com.google.zxing.qrcode.QRCodeReader;
import com.google.zxing.qrcode.detector.FinderPattern;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.core.imaging.Homography;
import java.io.ByteArrayOutputStream;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.EnumMap;
import java.util.EnumSet;
import java.util.List;
import java.util.Map;

/**
 * Reads barcodes from a luminance plane with ZXing and reports them as {@link BarcodeResultItem}s.
 *
 * <p>Each family of formats (QR, DataMatrix, Aztec, PDF417, linear) is read on its own over the whole plane; PDF417
 * and linear codes also on the plane turned a quarter, so that upright ones are found too; a code found twice is
 * reported once. Each item has:
 * <ul>
 * <li>text and bytes: the decoded text; the bytes are the code's byte segments where they hold the whole text
 *     (binary and other byte-mode content, exactly as encoded), otherwise the text in ISO-8859-1, or UTF-8 when
 *     it has characters above U+00FF;</li>
 * <li>location: the four corners in image coordinates, clockwise from the symbol's own top-left corner (for a
 *     mirrored QR code, anticlockwise). QR corners come from the finder-pattern centres and the alignment
 *     pattern (a perspective mapping of the module grid; the module size alone for version 1);
 *     DataMatrix, Aztec and PDF417 corners are ZXing's; a linear code is a box 2 pixels thick along the scan line,
 *     from its first bar to its last;</li>
 * <li>angle: the direction of the top edge, degrees clockwise from the x axis, 0 to 359;</li>
 * <li>module size: QR from its finder patterns, others the typical narrowest run of pixels along the code's
 *     middle line;</li>
 * <li>details: QR version, dimension, error-correction level (0 L, 1 M, 2 Q, 3 H), structured-append page and
 *     parity, first mode (1 numeric, 2 alphanumeric, 4 byte, 8 kanji) and codewords; PDF417 error-correction
 *     level; the check digit of EAN and UPC codes;</li>
 * <li>ECI: a QR code whose data starts with an ECI designator gets one segment over all its bytes.</li>
 * </ul>
 * Confidence is 100 (ZXing reports only codes whose error correction or check succeeded).
 */
public final class BarcodeScanner {
    private static final int THIN_BOX = 2;
    private static final int TEXTURE_CONTRAST = 60;
    private static final int MAX_WINDOWS = 64;
    private static final long LINEAR = EnumBarcodeFormat.BF_ONED | EnumBarcodeFormat.BF_DATABAR
            | EnumBarcodeFormat.BF_DATABAR_EXPANDED;

    private final byte[] mLuma;
    private final int mWidth;
    private final int mHeight;

    /** A scanner of a {@code width × height} luminance plane without padding. */
    public BarcodeScanner(byte[] luminance, int width, int height) {
        mLuma = luminance;
        mWidth = width;
        mHeight = height;
    }

    /** Every barcode of the formats (flags of {@link EnumBarcodeFormat}); with {@code single}, the first only. */
    public List<BarcodeResultItem> read(long formats, boolean single, String taskName) {
        List<BarcodeResultItem> items = new ArrayList<>();
        if (mWidth == 0 || mHeight == 0) {
            return items;
        }
        byte[] turnedPlane = null;
        for (Family family : Family.values()) {
            EnumSet<BarcodeFormat> wanted = EnumBarcodeFormat.toZxing(formats & family.formats);
            if (wanted.isEmpty()) {
                continue;
            }
            Map<DecodeHintType, Object> hints = new EnumMap<>(DecodeHintType.class);
            hints.put(DecodeHintType.TRY_HARDER, Boolean.TRUE);
            hints.put(DecodeHintType.POSSIBLE_FORMATS, wanted);
            // Matrix codes read at any angle; PDF417 and linear codes also on the plane turned a quarter.
            for (int pass = 0; pass < (family.turn ? 2 : 1); pass++) {
                if (single && !items.isEmpty()) {
                    return items.subList(0, 1);
                }
                boolean turned = pass == 1;
                if (turned && turnedPlane == null) {
                    turnedPlane = turnQuarter(mLuma, mWidth, mHeight);
                }
                byte[] plane = turned ? turnedPlane : mLuma;
                int w = turned ? mHeight : mWidth, h = turned ? mWidth : mHeight;
                for (Result result : decode(family, plane, w, h, hints, single)) {
                    ResultPoint[] points = result.getResultPoints();
                    float[] finderModules = finderModuleSizes(points);
                    if (turned && points != null) {
                        // Back from the turned plane: its (x, y) is the original's (y, height - 1 - x).
                        for (int i = 0; i < points.length; i++) {
                            if (points[i] != null) {
                                points[i] = turnBack(points[i]);
                            }
                        }
                    }
                    BarcodeResultItem item = toItem(result, points, finderModules, taskName);
                    if (item != null && !isDuplicate(items, item) && !insideMatrixCode(items, item)) {
                        items.add(item);
                    }
                }
            }
        }
        return single && items.size() > 1 ? items.subList(0, 1) : items;
    }

    /** Formats read together, by one ZXing reader. */
    private enum Family {
        QR(EnumBarcodeFormat.BF_QR_CODE, false),
        DATAMATRIX(EnumBarcodeFormat.BF_DATAMATRIX, false),
        AZTEC(EnumBarcodeFormat.BF_AZTEC, false),
        PDF417(EnumBarcodeFormat.BF_PDF417, true),
        LINEAR(BarcodeScanner.LINEAR, true);

        final long formats;
        final boolean turn;

        Family(long formats, boolean turn) {
            this.formats = formats;
            this.turn = turn;
        }
    }

    private static List<Result> decode(Family family, byte[] plane, int w, int h, Map<DecodeHintType, Object> hints,
            boolean single) {
        List<Result> results = new ArrayList<>(decode(family, plane, w, h, 0, 0, w, h, hints, single));
        if (family == Family.DATAMATRIX || family == Family.AZTEC) {
            // These detectors look outward from the middle of what they are given: look again in a window around
            // each textured patch of the plane, so that codes away from the middle are found too.
            for (int[] window : texturedWindows(plane, w, h)) {
                if (single && !results.isEmpty()) {
                    break;
                }
                for (Result r : decode(family, plane, w, h, window[0], window[1], window[2], window[3], hints, single)) {
                    results.add(shifted(r, window[0], window[1]));
                }
            }
        }
        return results;
    }

    /**
     * Windows {x, y, width, height} around the patches of the plane with strong local contrast: 8×8 blocks whose
     * darkest and lightest pixels differ by more than {@value #TEXTURE_CONTRAST}, joined 8-connected into patches;
     * each window is the patch's box grown by half on every side.
     */
    private static List<int[]> texturedWindows(byte[] plane, int w, int h) {
        int bw = w / 8, bh = h / 8;
        boolean[] textured = new boolean[bw * bh];
        for (int by = 0; by < bh; by++) {
            for (int bx = 0; bx < bw; bx++) {
                int lo = 255, hi = 0;
                for (int y = by * 8; y < by * 8 + 8; y++) {
                    for (int x = bx * 8; x < bx * 8 + 8; x++) {
                        int v = plane[y * w + x] & 0xff;
                        lo = Math.min(lo, v);
                        hi = Math.max(hi, v);
                    }
                }
                textured[by * bw + bx] = hi - lo > TEXTURE_CONTRAST;
            }
        }
        List<int[]> windows = new ArrayList<>();
        boolean[] seen = new boolean[bw * bh];
        ArrayDeque<Integer> queue = new ArrayDeque<>();
        for (int start = 0; start < bw * bh && windows.size() < MAX_WINDOWS; start++) {
            if (!textured[start] || seen[start]) {
                continue;
            }
            int x0 = bw, y0 = bh, x1 = -1, y1 = -1, count = 0;
            seen[start] = true;
            queue.add(start);
            while (!queue.isEmpty()) {
                int i = queue.poll(), x = i % bw, y = i / bw;
                count++;
                x0 = Math.min(x0, x);
                y0 = Math.min(y0, y);
                x1 = Math.max(x1, x);
                y1 = Math.max(y1, y);
                for (int dy = -1; dy <= 1; dy++) {
                    for (int dx = -1; dx <= 1; dx++) {
                        int nx = x + dx, ny = y + dy, n = ny * bw + nx;
                        if (nx >= 0 && ny >= 0 && nx < bw && ny < bh && textured[n] && !seen[n]) {
                            seen[n] = true;
                            queue.add(n);
                        }
                    }
                }
            }
            if (count < 4) {
                continue; // specks
            }
            int pw = (x1 - x0 + 1) * 8, ph = (y1 - y0 + 1) * 8;
            int left = Math.max(0, x0 * 8 - pw / 2), top = Math.max(0, y0 * 8 - ph / 2);
            int right = Math.min(w, (x1 + 1) * 8 + pw / 2), bottom = Math.min(h, (y1 + 1) * 8 + ph / 2);
            if (right - left < w || bottom - top < h) {
                windows.add(new int[] {left, top, right - left, bottom - top});
            }
        }
        return windows;
    }

    private static Result shifted(Result r, int dx, int dy) {
        ResultPoint[] points = r.getResultPoints();
        if (points != null) {
            for (int i = 0; i < points.length; i++) {
                if (points[i] != null) {
                    points[i] = new ResultPoint(points[i].getX() + dx, points[i].getY() + dy);
                }
            }
        }
        return r;
    }

    private static List<Result> decode(Family family, byte[] plane, int w, int h, int left, int top, int width,
            int height, Map<DecodeHintType, Object> hints, boolean single) {
        BinaryBitmap bitmap = new BinaryBitmap(new HybridBinarizer(
                new PlanarYUVLuminanceSource(plane, w, h, left, top, width, height, false)));
        try {
            Reader reader;
            switch (family) {
                case QR:
                    if (!single) { // finds every QR code of the image, keeping ZXing's finder patterns
                        try {
                            return Arrays.asList(new QRCodeMultiReader().decodeMultiple(bitmap, hints));
                        } catch (ReaderException e) {
                            // the multiple reader misses some codes that the single one decodes from the same bits
                        }
                    }
                    reader = new QRCodeReader();
                    break;
                case DATAMATRIX:
                    reader = new DataMatrixReader();
                    break;
                case AZTEC:
                    reader = new AztecReader();
                    break;
                case PDF417: {
                    // ZXing looks for upside-down PDF417 codes on its bits turned a half, and reports their points
                    // there: turn those back.
                    boolean upsideDown = Detector.detect(bitmap, hints, !single).getBits() != bitmap.getBlackMatrix();
                    List<Result> found = single ? List.of(new PDF417Reader().decode(bitmap, hints))
                                                : Arrays.asList(new PDF417Reader().decodeMultiple(bitmap, hints));
                    return upsideDown ? turnedHalf(found, width, height) : found;
                }
                default:
                    reader = new MultiFormatOneDReader(hints);
            }
            if (single) {
                return List.of(reader.decode(bitmap, hints));
            }
            return Arrays.asList(new GenericMultipleBarcodeReader(reader).decodeMultiple(bitmap, hints));
        } catch (ReaderException e) { // NotFoundException: no code in this pass
            return List.of();
        }
    }

    /** Results with their points turned a half about the centre of a {@code w × h} bitmap. */
    private static List<Result> turnedHalf(List<Result> results, int w, int h) {
        for (Result r : results) {
            ResultPoint[] points = r.getResultPoints();
            for (int i = 0; points != null && i < points.length; i++) {
                if (points[i] != null) {
                    points[i] = new ResultPoint(w - 1 - points[i].getX(), h - 1 - points[i].getY());
                }
            }
        }
        return results;
    }

    private ResultPoint turnBack(ResultPoint p) {
        return new ResultPoint(p.getY(), mHeight - 1 - p.getX());
    }

    /** The module sizes of a QR code's three finder patterns, or null for other results. */
    private static float[] finderModuleSizes(ResultPoint[] points) {
        if (points == null || points.length < 3) {
            return null;
        }
        float[] sizes = new float[3];
        for (int i = 0; i < 3; i++) {
            if (!(points[i] instanceof FinderPattern)) {
                return null;
            }
            sizes[i] = ((FinderPattern) points[i]).getEstimatedModuleSize();
        }
        return sizes;
    }

    private static byte[] turnQuarter(byte[] src, int w, int h) {
        // Clockwise: the turned plane is h wide and w high; its (x, y) shows the original's (y, h - 1 - x).
        byte[] out = new byte[w * h];
        for (int y = 0; y < h; y++) {
            int row = y * w, column = h - 1 - y;
            for (int x = 0; x < w; x++) {
                out[x * h + column] = src[row + x];
            }
        }
        return out;
    }

    private BarcodeResultItem toItem(Result result, ResultPoint[] points, float[] finderModules, String taskName) {
        long flag = EnumBarcodeFormat.fromZxing(result.getBarcodeFormat());
        if (flag == EnumBarcodeFormat.BF_NULL || points == null) {
            return null;
        }
        Map<ResultMetadataType, Object> meta = result.getResultMetadata();
        BarcodeResultItem item = new BarcodeResultItem(taskName, "roi-default")
                .setFormat(flag)
                .setFormatString(EnumBarcodeFormat.name(flag))
                .setText(result.getText())
                .setBytes(bytesOf(result.getText(), meta))
                .setConfidence(100);
        float[] quad;
        float moduleSize;
        BarcodeFormat format = result.getBarcodeFormat();
        if (format == BarcodeFormat.QR_CODE && points.length >= 3 && points[0] != null && points[1] != null
                && points[2] != null) {
            if (finderModules == null) { // estimate from the runs between the top finder patterns
                float m = runModuleSize(new float[] {points[1].getX(), points[1].getY()},
                        new float[] {points[2].getX(), points[2].getY()});
                finderModules = new float[] {m, m, m};
            }
            QrGeometry qr = new QrGeometry(points, finderModules);
            quad = qr.corners;
            moduleSize = qr.moduleSize;
            item.setMirrored(qr.mirrored).setDetails(qrDetails(qr.dimension, result, meta));
            item.setECISegments(qrEci(result.getRawBytes(), item.getBytes().length));
        } else if (format == BarcodeFormat.PDF_417) {
            quad = pdf417Corners(points);
            if (quad == null) {
                return null;
            }
            moduleSize = runModuleSize(mid(quad, 0, 3), mid(quad, 1, 2));
            item.setDetails(new PDF417Details().setErrorCorrectionLevel(intMeta(meta)));
        } else if ((format == BarcodeFormat.DATA_MATRIX || format == BarcodeFormat.AZTEC) && points.length >= 4
                && points[0] != null && points[1] != null && points[2] != null && points[3] != null) {
            quad = twoDCorners(format, points);
            moduleSize = runModuleSize(mid(quad, 0, 3), mid(quad, 1, 2));
        } else if (linear(format) && points.length >= 2 && points[0] != null && points[1] != null) {
            // The first two points span the code itself; UPC/EAN results may add two for an add-on after it.
            float[] a = {points[0].getX(), points[0].getY()};
            float[] b = {points[1].getX(), points[1].getY()};
            moduleSize = runModuleSize(a, b);
            quad = lineBox(a, b, moduleSize);
            item.setDetails(oneDDetails(format, result.getText()));
        } else {
            return null;
        }
        item.setLocation(toQuadrilateral(quad));
        item.setAngle(angle(quad));
        item.setModuleSize(Math.max(1, Math.round(moduleSize)));
        return item;
    }

    /** QR corners from the three finder-pattern centres (bottom-left, top-left, top-right). */
    private static final class QrGeometry {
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

    private static boolean linear(BarcodeFormat format) {
        return (EnumBarcodeFormat.fromZxing(format) & LINEAR) != 0;
    }

    /**
     * A PDF417 code's corners from ZXing's points (top-left, bottom-left, top-right, bottom-right, then the inner
     * ends of the start and stop patterns). A blurred code may be decoded from one side's pattern alone, with the
     * other side's points null: that side is found by walking along the top and bottom rows to the last bar before
     * the quiet zone. Null when neither side is known.
     */
    private float[] pdf417Corners(ResultPoint[] p) {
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
        float gap = Math.max(1, module) * 7 / 3, limit = mWidth + mHeight;
        float reach = Math.max(outerBar(t, dx, dy, gap, limit), outerBar(b, dx, dy, gap, limit));
        float[] far = {top.getX() + dx * reach, top.getY() + dy * reach, bottom.getX() + dx * reach,
            bottom.getY() + dy * reach};
        return left ? new float[] {top.getX(), top.getY(), far[0], far[1], far[2], far[3], bottom.getX(), bottom.getY()}
                    : new float[] {far[0], far[1], top.getX(), top.getY(), bottom.getX(), bottom.getY(), far[2], far[3]};
    }

    private static float[] twoDCorners(BarcodeFormat format, ResultPoint[] p) {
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

    /** A box {@link #THIN_BOX} pixels thick along the scan line from a to b, stretched to the outer bars. */
    private float[] lineBox(float[] a, float[] b, float module) {
        float len = (float) Math.hypot(b[0] - a[0], b[1] - a[1]);
        if (len < 1) {
            len = 1;
        }
        float dx = (b[0] - a[0]) / len, dy = (b[1] - a[1]) / len;
        float limit = 40 * Math.max(1, module);
        float start = outerBar(a, -dx, -dy, module, limit), end = outerBar(b, dx, dy, module, limit);
        float ax = a[0] - dx * start, ay = a[1] - dy * start, bx = b[0] + dx * end, by = b[1] + dy * end;
        float nx = -dy * THIN_BOX / 2f, ny = dx * THIN_BOX / 2f;
        return new float[] {ax - nx, ay - ny, bx - nx, by - ny, bx + nx, by + ny, ax + nx, ay + ny};
    }

    /**
     * How far from p, stepping by (dx, dy), the last dark pixel lies before a light run of 3 modules or more, looking
     * no further than {@code limit}.
     */
    private float outerBar(float[] p, float dx, float dy, float module, float limit) {
        int threshold = lineThreshold(p, dx, dy, module);
        float lastDark = 0;
        float gapLimit = Math.max(3, 3 * module);
        for (float t = 0; t < limit; t += 1) {
            int v = lumaAt(p[0] + dx * t, p[1] + dy * t);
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
            int v = lumaAt(p[0] + dx * t, p[1] + dy * t);
            if (v >= 0) {
                lo = Math.min(lo, v);
                hi = Math.max(hi, v);
            }
        }
        return (lo + hi + 1) / 2;
    }

    /** The 25th-percentile length of the light and dark runs between a and b; 1 when there are none. */
    private float runModuleSize(float[] a, float[] b) {
        float len = (float) Math.hypot(b[0] - a[0], b[1] - a[1]);
        int n = (int) len;
        if (n < 2) {
            return 1;
        }
        int[] samples = new int[n];
        int lo = 255, hi = 0;
        for (int i = 0; i < n; i++) {
            float t = i / (float) n;
            samples[i] = Math.max(0, lumaAt(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t));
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

    private int lumaAt(float x, float y) {
        int ix = Math.round(x), iy = Math.round(y);
        if (ix < 0 || iy < 0 || ix >= mWidth || iy >= mHeight) {
            return -1;
        }
        return mLuma[iy * mWidth + ix] & 0xff;
    }

    private static float[] mid(float[] q, int i, int j) {
        return new float[] {(q[2 * i] + q[2 * j]) / 2, (q[2 * i + 1] + q[2 * j + 1]) / 2};
    }

    private static Quadrilateral toQuadrilateral(float[] q) {
        Point[] points = new Point[4];
        for (int i = 0; i < 4; i++) {
            points[i] = new Point(Math.round(q[2 * i]), Math.round(q[2 * i + 1]));
        }
        return new Quadrilateral(points);
    }

    private static int angle(float[] q) {
        double degrees = Math.toDegrees(Math.atan2(q[3] - q[1], q[2] - q[0]));
        return ((int) Math.round(degrees) % 360 + 360) % 360;
    }

    /**
     * Whether a linear code lies inside a 2D code found before it: the runs of a QR code's modules can pass a linear
     * reader's checks (UPC-E most often), so a linear code whose centre is inside a 2D code's area is a false one.
     */
    private static boolean insideMatrixCode(List<BarcodeResultItem> items, BarcodeResultItem item) {
        if ((item.getFormat() & LINEAR) == 0) {
            return false;
        }
        Point c = centre(item.getLocation());
        for (BarcodeResultItem other : items) {
            if ((other.getFormat() & LINEAR) == 0 && contains(other.getLocation(), c)) {
                return true;
            }
        }
        return false;
    }

    /** Whether a convex quadrilateral holds a point (on either winding). */
    private static boolean contains(Quadrilateral q, Point p) {
        int sign = 0;
        for (int i = 0; i < 4; i++) {
            Point a = q.points[i], b = q.points[(i + 1) % 4];
            long cross = (long) (b.x - a.x) * (p.y - a.y) - (long) (b.y - a.y) * (p.x - a.x);
            if (cross != 0) {
                if (sign != 0 && Long.signum(cross) != sign) {
                    return false;
                }
                sign = Long.signum(cross);
            }
        }
        return true;
    }

    private static boolean isDuplicate(List<BarcodeResultItem> items, BarcodeResultItem item) {
        Point c = centre(item.getLocation());
        for (BarcodeResultItem other : items) {
            if (other.getFormat() == item.getFormat() && other.getText().equals(item.getText())) {
                Point o = centre(other.getLocation());
                double size = Math.sqrt(Math.max(other.getLocation().getArea(), 100));
                if (Math.hypot(c.x - o.x, c.y - o.y) < size) {
                    return true;
                }
            }
        }
        return false;
    }

    private static Point centre(Quadrilateral q) {
        int x = 0, y = 0;
        for (Point p : q.points) {
            x += p.x;
            y += p.y;
        }
        return new Point(x / 4, y / 4);
    }

    /**
     * The code's bytes: its byte segments when they hold the whole text (in UTF-8, ISO-8859-1 or Shift_JIS), else the
     * text in ISO-8859-1, or UTF-8 when it has characters above U+00FF.
     */
    @SuppressWarnings("unchecked")
    private static byte[] bytesOf(String text, Map<ResultMetadataType, Object> meta) {
        Object segments = meta == null ? null : meta.get(ResultMetadataType.BYTE_SEGMENTS);
        if (segments instanceof List) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            for (byte[] segment : (List<byte[]>) segments) {
                out.write(segment, 0, segment.length);
            }
            byte[] bytes = out.toByteArray();
            for (Charset charset : new Charset[] {StandardCharsets.UTF_8, StandardCharsets.ISO_8859_1,
                    Charset.forName("Shift_JIS")}) {
                if (new String(bytes, charset).equals(text)) {
                    return bytes;
                }
            }
        }
        boolean latin1 = text.chars().allMatch(c -> c <= 0xff);
        return text.getBytes(latin1 ? StandardCharsets.ISO_8859_1 : StandardCharsets.UTF_8);
    }

    private static int intMeta(Map<ResultMetadataType, Object> meta) {
        Object level = meta == null ? null : meta.get(ResultMetadataType.ERROR_CORRECTION_LEVEL);
        try {
            return level == null ? 0 : Integer.parseInt(level.toString());
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    private static QRCodeDetails qrDetails(int dimension, Result result, Map<ResultMetadataType, Object> meta) {
        QRCodeDetails details = new QRCodeDetails()
                .setRows(dimension)
                .setColumns(dimension)
                .setVersion((dimension - 17) / 4)
                .setModel(2);
        if (meta != null) {
            Object level = meta.get(ResultMetadataType.ERROR_CORRECTION_LEVEL);
            if (level != null) {
                details.setErrorCorrectionLevel(Math.max(0, "LMQH".indexOf(level.toString())));
            }
            Object sequence = meta.get(ResultMetadataType.STRUCTURED_APPEND_SEQUENCE);
            if (sequence instanceof Integer) {
                int s = (Integer) sequence; // the page (0-based) in the high nibble, the last page in the low one
                details.setPage((s >> 4) + 1).setTotalPage((s & 0xf) + 1);
            }
            Object parity = meta.get(ResultMetadataType.STRUCTURED_APPEND_PARITY);
            if (parity instanceof Integer) {
                details.setParityData((byte) (int) (Integer) parity);
            }
        }
        byte[] raw = result.getRawBytes();
        if (raw != null) {
            details.setCodewords(raw.clone());
            Bits bits = new Bits(raw);
            int mode = bits.read(4);
            if (mode == 0b0111) { // ECI first: the data's mode follows the designator
                eciValue(bits);
                mode = bits.read(4);
            }
            details.setMode(mode);
        }
        return details;
    }

    private static ECISegment[] qrEci(byte[] raw, int byteCount) {
        if (raw == null) {
            return null;
        }
        Bits bits = new Bits(raw);
        if (bits.read(4) != 0b0111) {
            return null;
        }
        int value = eciValue(bits);
        String charset = "";
        try {
            CharacterSetECI eci = value < 0 ? null : CharacterSetECI.getCharacterSetECIByValue(value);
            charset = eci == null ? "" : Charset.forName(eci.name()).name();
        } catch (FormatException | IllegalArgumentException e) {
            // an ECI value without a Java charset: the segment keeps its value, without a name
        }
        return new ECISegment[] {new ECISegment(value, charset, 0, byteCount)};
    }

    /** An ECI designator of 1, 2 or 3 bytes (the leading bits 0, 10 or 110 give its length); -1 if cut short. */
    private static int eciValue(Bits bits) {
        int first = bits.read(8);
        if (first < 0) {
            return -1;
        }
        if ((first & 0x80) == 0) {
            return first;
        }
        if ((first & 0xc0) == 0x80) {
            return (first & 0x3f) << 8 | bits.read(8);
        }
        return (first & 0x1f) << 16 | bits.read(16);
    }

    private static OneDCodeDetails oneDDetails(BarcodeFormat format, String text) {
        OneDCodeDetails details = new OneDCodeDetails();
        boolean checked = format == BarcodeFormat.EAN_13 || format == BarcodeFormat.EAN_8
                || format == BarcodeFormat.UPC_A || format == BarcodeFormat.UPC_E;
        if (checked && !text.isEmpty()) {
            details.setCheckDigitBytes(text.substring(text.length() - 1).getBytes(StandardCharsets.US_ASCII));
        }
        return details;
    }

    /** Big-endian bits of a byte array. */
    private static final class Bits {
        private final byte[] mBytes;
        private int mAt;

        Bits(byte[] bytes) {
            mBytes = bytes;
        }

        /** The next n bits, or -1 past the end. */
        int read(int n) {
            if (mAt + n > mBytes.length * 8) {
                return -1;
            }
            int v = 0;
            for (int i = 0; i < n; i++, mAt++) {
                v = v << 1 | (mBytes[mAt >> 3] >> (7 - (mAt & 7)) & 1);
            }
            return v;
        }
    }
}
