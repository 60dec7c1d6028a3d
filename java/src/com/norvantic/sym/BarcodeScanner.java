package com.norvantic.sym;

import android.graphics.Point;
import com.google.zxing.BarcodeFormat;
import com.google.zxing.BinaryBitmap;
import com.google.zxing.DecodeHintType;
import com.google.zxing.FormatException;
import com.google.zxing.LuminanceSource;
import com.google.zxing.Reader;
import com.google.zxing.PlanarYUVLuminanceSource;
import com.google.zxing.ReaderException;
import com.google.zxing.Result;
import com.google.zxing.ResultMetadataType;
import com.google.zxing.ResultPoint;
import com.google.zxing.common.CharacterSetECI;
import com.google.zxing.common.DecoderResult;
import com.google.zxing.common.HybridBinarizer;
import com.google.zxing.aztec.AztecReader;
import com.google.zxing.datamatrix.DataMatrixReader;
import com.google.zxing.multi.GenericMultipleBarcodeReader;
import com.google.zxing.multi.qrcode.QRCodeMultiReader;
import com.google.zxing.oned.MultiFormatOneDReader;
import com.google.zxing.pdf417.PDF417ResultMetadata;
import com.google.zxing.pdf417.decoder.PDF417ScanningDecoder;
import com.google.zxing.pdf417.detector.Detector;
import com.google.zxing.pdf417.detector.PDF417DetectorResult;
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
import java.util.Collection;
import java.util.EnumMap;
import java.util.EnumSet;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Map;

/**
 * Reads barcodes from a luminance plane with ZXing and reports them as {@link BarcodeResultItem}s.
 *
 * <p>Each family of formats (QR, DataMatrix, Aztec, PDF417, linear) is read on its own over the whole plane; PDF417
 * also on the plane turned a quarter, so that upright ones are found too; DataMatrix and Aztec also in windows around
 * textured patches (their detectors look outward from the middle). Linear codes are read by zxing-cpp
 * ({@link ZxingCpp}), which looks along every row at every quarter turn without the cost of ZXing Java's linear
 * readers; the 2D families by ZXing, each window binarized once for all of them. QR codes that ZXing's
 * multiple-code reader misses are looked for with its single-code reader. A thorough read (every template but
 * "SpeedFirst") adds, for a family not found yet: on a grainy plane, the plane smoothed; for linear codes, crops
 * around each patch of parallel bars (turned upright, small ones enlarged; bars already upright or level in a window
 * of the plane), but none in a 2D code found, read by zxing-cpp and, where it finds nothing, by ZXing's own Code 39,
 * Codabar and Code 128 readers (they read some narrow or blurred bars that zxing-cpp does not); and while nothing at
 * all is found, the inverted plane (light codes on dark) and, on a plane that is not grainy, the plane sharpened
 * (PDF417 and linear codes, the crops around bars too). A plane of low contrast is read stretched. A code found twice
 * is reported once.
 *
 * <p>What ZXing's linear readers find is checked before it is reported: a linear code inside a 2D code found before
 * it is dropped, as is one without a quiet zone on both sides (along the scan line and, for bars at a slant to it,
 * across the bars); a code of a weakly checked format (ITF, UPC-E, Codabar, Code 39, DataBar) must read the same
 * again in a band of its bars away from the scan line.
 *
 * <p>Each item has:
 * <ul>
 * <li>text and bytes: the decoded text; the bytes are the code's byte segments where they hold the whole text
 *     (binary and other byte-mode content, exactly as encoded), otherwise the text in ISO-8859-1, or UTF-8 when
 *     it has characters above U+00FF;</li>
 * <li>location: the four corners in image coordinates, clockwise from the symbol's own top-left corner (for a
 *     mirrored QR code, anticlockwise), at any angle. QR corners come from the finder-pattern centres and the
 *     alignment pattern (a perspective mapping of the module grid; the module size alone for version 1);
 *     DataMatrix and Aztec corners are ZXing's; PDF417 corners ZXing's turned back for an upside-down code, with a
 *     side that ZXing did not see (a blurred stop pattern) found by walking the rows to their last bar; a linear
 *     code is the box of its bars: along the scan line from its first bar to its last, across it as far as the bars
 *     run (following bars at a slant), without an EAN/UPC add-on;</li>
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
    private static final int QUIET_REACH = 10;
    private static final int QUIET = 5;
    /** Linear formats without a check character or with a short one: found by chance in print and other codes. */
    private static final EnumSet<BarcodeFormat> WEAKLY_CHECKED = EnumSet.of(BarcodeFormat.ITF, BarcodeFormat.UPC_E,
            BarcodeFormat.CODABAR, BarcodeFormat.CODE_39, BarcodeFormat.RSS_14, BarcodeFormat.RSS_EXPANDED);
    /**
     * Linear formats that ZXing's own readers read in some pictures where zxing-cpp does not (narrow or blurred bars):
     * looked for with them in crops around bars, which are small, where zxing-cpp finds nothing.
     */
    private static final EnumSet<BarcodeFormat> JAVA_ON_CROPS = EnumSet.of(BarcodeFormat.CODE_39,
            BarcodeFormat.CODABAR, BarcodeFormat.CODE_128);
    private static final double BAR_AGREEMENT = 0.75;
    private static final int TEXTURE_CONTRAST = 60;
    private static final int MAX_WINDOWS = 64;
    private static final int LOW_CONTRAST = 96;
    private static final int BAR_BLOCK = 16;
    private static final int BAR_GRADIENT = 12;
    private static final double BAR_COHERENCE = 0.8;
    private static final int MAX_BAR_CROPS = 8;
    private static final int SMALL_PATCH = 40;
    private static final int NOISY = 6;
    private static final long LINEAR = EnumBarcodeFormat.BF_ONED | EnumBarcodeFormat.BF_DATABAR
            | EnumBarcodeFormat.BF_DATABAR_EXPANDED;

    private final byte[] mLuma;
    private final int mWidth;
    private final int mHeight;
    private boolean mInverted; // measuring a code found in the inverted plane (see lumaAt)
    private Boolean mNoisy; // see noisy(), once measured

    /**
     * A scanner of a {@code width × height} luminance plane without padding. A plane of low contrast (its darkest
     * and lightest percent less than {@value #LOW_CONTRAST} levels apart) is read stretched to the full range.
     */
    public BarcodeScanner(byte[] luminance, int width, int height) {
        mLuma = stretched(luminance);
        mWidth = width;
        mHeight = height;
    }

    /**
     * Every barcode of the formats; with {@code single}, the first only. With {@code thorough}, a family of formats
     * that the plane does not show is looked for again (see the class comment): in the inverted plane, on a smoothed
     * or sharpened plane, and linear codes at any angle, in turned crops around each patch of parallel bars.
     */
    public List<BarcodeResultItem> read(long formats, boolean single, boolean thorough, String taskName) {
        List<BarcodeResultItem> items = new ArrayList<>();
        if (mWidth == 0 || mHeight == 0) {
            return items;
        }
        Planes plain = new Planes(new Plane(mLuma, mWidth, mHeight, new float[] {1, 0, 0, 0, 1, 0}));
        Planes smooth = null, sharp = null;
        for (Family family : Family.values()) {
            EnumSet<BarcodeFormat> wanted = EnumBarcodeFormat.toZxing(formats & family.formats);
            if (wanted.isEmpty()) {
                continue;
            }
            Map<DecodeHintType, Object> hints = new EnumMap<>(DecodeHintType.class);
            hints.put(DecodeHintType.TRY_HARDER, Boolean.TRUE);
            hints.put(DecodeHintType.POSSIBLE_FORMATS, wanted);
            // The inverted and sharpened planes are for pictures where nothing was found yet: one with codes
            // already read is neither light on dark nor too blurred.
            int before = items.size();
            read(family, plain, thorough && before == 0, hints, single, items, taskName);
            if (thorough && items.size() == before && noisy()) {
                // Grainy pictures: once more on the plane smoothed, where noise no longer breaks runs and edges.
                smooth = smooth == null ? new Planes(plain.upright.smoothed(false)) : smooth;
                read(family, smooth, before == 0, hints, single, items, taskName);
            } else if (thorough && items.isEmpty() && family.bars) {
                // PDF417 and linear codes blurred, their bars and rows run together: once more on the plane
                // sharpened (dark on light).
                sharp = sharp == null ? new Planes(plain.upright.smoothed(true)) : sharp;
                read(family, sharp, false, hints, single, items, taskName);
            }
            if (family == Family.LINEAR && thorough && items.size() == before) {
                for (Plane crop : barCrops()) {
                    ResultPoint c = crop.toImage(crop.width / 2f, crop.height / 2f);
                    if (insideMatrixCode(items, new Point(Math.round(c.getX()), Math.round(c.getY())))) {
                        continue; // the modules of a 2D code found: a linear code there would not be reported
                    }
                    // Dark bars, light bars, and (a picture where nothing was found, not grainy) dark bars sharpened.
                    boolean sharpen = items.isEmpty() && !noisy();
                    for (int pass = 0; pass < (sharpen ? 3 : 2) && !(single && !items.isEmpty()); pass++) {
                        int found = items.size();
                        add(items, decode(family, pass == 2 ? crop.smoothed(true) : crop, pass == 1, hints, single),
                                taskName);
                        if (items.size() > found) {
                            break;
                        }
                    }
                }
            }
            if (single && !items.isEmpty()) {
                break;
            }
        }
        return single && items.size() > 1 ? items.subList(0, 1) : items;
    }

    /** A plane and, once asked for, the plane turned a quarter. */
    private static final class Planes {
        final Plane upright;
        private Plane mTurned;

        Planes(Plane upright) {
            this.upright = upright;
        }

        Plane turned() {
            if (mTurned == null) {
                mTurned = upright.turnedQuarter();
            }
            return mTurned;
        }
    }

    /**
     * Reads a family of codes in a plane, and (PDF417 and linear codes) in the plane turned a quarter; when it finds
     * none and the read is thorough, again in the inverted planes.
     */
    private void read(Family family, Planes planes, boolean thorough, Map<DecodeHintType, Object> hints,
            boolean single, List<BarcodeResultItem> items, String taskName) {
        int before = items.size();
        for (int pass = 0; pass < (thorough ? 2 : 1) && items.size() == before; pass++) {
            for (int turn = 0; turn < (family.turn ? 2 : 1) && !(single && !items.isEmpty()); turn++) {
                add(items, decode(family, turn == 0 ? planes.upright : planes.turned(), pass == 1, hints, single),
                        taskName);
            }
        }
    }

    private void add(List<BarcodeResultItem> items, List<Found> found, String taskName) {
        for (Found f : found) {
            mInverted = f.inverted;
            BarcodeResultItem item = toItem(f.result, f.points, f.finderModules, taskName);
            mInverted = false;
            if (item != null && !isDuplicate(items, item) && !insideMatrixCode(items, item)) {
                items.add(item);
            }
        }
    }

    /**
     * A result with its points in the image's coordinates, a QR code's finder module sizes (or null), and whether
     * it was found in the inverted plane.
     */
    private static final class Found {
        final Result result;
        final ResultPoint[] points;
        final float[] finderModules;
        final boolean inverted;

        Found(Result result, ResultPoint[] points, float[] finderModules, boolean inverted) {
            this.result = result;
            this.points = points;
            this.finderModules = finderModules;
            this.inverted = inverted;
        }
    }

    /**
     * A luminance plane that codes are read in, and where its pixels are in the image: the image's point of the
     * plane's (x, y) is ({@code a0 x + a1 y + a2}, {@code a3 x + a4 y + a5}).
     */
    private static final class Plane {
        final byte[] luma;
        final int width;
        final int height;
        final float[] toImage;
        /** A crop around one patch of bars (see {@link #barCrops}). */
        final boolean crop;
        /** The window {x, y, width, height} of the whole plane. */
        final int[] whole;
        private List<int[]> mTextured;
        /** The bits of each window read so far, dark on light and light on dark: binarized once for every family. */
        private final Map<int[], BinaryBitmap[]> mBitmaps = new IdentityHashMap<>();

        Plane(byte[] luma, int width, int height, float[] toImage) {
            this(luma, width, height, toImage, false);
        }

        Plane(byte[] luma, int width, int height, float[] toImage, boolean crop) {
            this.luma = luma;
            this.width = width;
            this.height = height;
            this.toImage = toImage;
            this.crop = crop;
            this.whole = new int[] {0, 0, width, height};
        }

        /** The windows around the plane's textured patches (see {@link #texturedWindows}), once measured. */
        List<int[]> textured() {
            if (mTextured == null) {
                mTextured = texturedWindows(luma, width, height);
            }
            return mTextured;
        }

        /** A window's bits (inverted: light on dark) as ZXing's hybrid binarizer gives them. */
        BinaryBitmap bitmap(int[] window, boolean inverted) {
            BinaryBitmap[] both = mBitmaps.computeIfAbsent(window, w -> new BinaryBitmap[2]);
            int i = inverted ? 1 : 0;
            if (both[i] == null) {
                LuminanceSource source = new PlanarYUVLuminanceSource(luma, width, height, window[0], window[1],
                        window[2], window[3], false);
                both[i] = new BinaryBitmap(new HybridBinarizer(inverted ? source.invert() : source));
            }
            return both[i];
        }

        /** The plane turned a quarter clockwise: the turned plane's (x, y) shows this one's (y, height - 1 - x). */
        Plane turnedQuarter() {
            byte[] out = new byte[width * height];
            for (int y = 0; y < height; y++) {
                int row = y * width, column = height - 1 - y;
                for (int x = 0; x < width; x++) {
                    out[x * height + column] = luma[row + x];
                }
            }
            return new Plane(out, height, width, new float[] {0, 1, 0, -1, 0, height - 1});
        }

        /**
         * The plane smoothed by the mean of each pixel's 3×3 neighbourhood, or sharpened by as much (the edges' own
         * pixels as they are).
         */
        Plane smoothed(boolean sharpened) {
            byte[] out = luma.clone();
            for (int y = 1; y < height - 1; y++) {
                for (int x = 1; x < width - 1; x++) {
                    int i = y * width + x, sum = 0;
                    for (int k = -1; k <= 1; k++) {
                        int r = i + k * width;
                        sum += (luma[r - 1] & 0xff) + (luma[r] & 0xff) + (luma[r + 1] & 0xff);
                    }
                    int mean = (sum + 4) / 9;
                    out[i] = (byte) (sharpened ? Math.max(0, Math.min(255, 2 * (luma[i] & 0xff) - mean)) : mean);
                }
            }
            return new Plane(out, width, height, toImage, crop);
        }

        ResultPoint toImage(float x, float y) {
            float[] m = toImage;
            return new ResultPoint(m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]);
        }
    }

    /**
     * Whether the plane is grainy: the median of |2 v(x) - v(x - 1) - v(x + 1)| over every fourth row is over
     * {@value #NOISY} levels (0 in flat and smoothly shaded areas, small on clean edges).
     */
    private boolean noisy() {
        if (mNoisy == null) {
            int[] histogram = new int[512];
            int count = 0;
            for (int y = 0; y < mHeight; y += 4) {
                for (int x = 1, i = y * mWidth + 1; x < mWidth - 1; x++, i++) {
                    int d = 2 * (mLuma[i] & 0xff) - (mLuma[i - 1] & 0xff) - (mLuma[i + 1] & 0xff);
                    histogram[Math.min(511, Math.abs(d))]++;
                    count++;
                }
            }
            int median = 0;
            for (int n = 0; median < 511 && n + histogram[median] <= count / 2; median++) {
                n += histogram[median];
            }
            mNoisy = median > NOISY;
        }
        return mNoisy;
    }

    /** A copy of the plane stretched to the full range when it has low contrast; the plane itself otherwise. */
    private static byte[] stretched(byte[] luma) {
        int[] histogram = new int[256];
        for (byte b : luma) {
            histogram[b & 0xff]++;
        }
        int cut = luma.length / 100, lo = 0, hi = 255;
        for (int n = 0; lo < 255 && n + histogram[lo] <= cut; lo++) {
            n += histogram[lo];
        }
        for (int n = 0; hi > 0 && n + histogram[hi] <= cut; hi--) {
            n += histogram[hi];
        }
        if (hi - lo >= LOW_CONTRAST || hi <= lo) {
            return luma;
        }
        byte[] out = new byte[luma.length];
        for (int i = 0; i < luma.length; i++) {
            int v = ((luma[i] & 0xff) - lo) * 255 / (hi - lo);
            out[i] = (byte) Math.max(0, Math.min(255, v));
        }
        return out;
    }

    /**
     * Crops around the patches of parallel bars that lie at a slant, turned so that the bars stand upright, with
     * room for a quiet zone on either side. A patch is a set of adjacent {@value #BAR_BLOCK}-pixel blocks whose
     * gradients are strong and point one way (a structure tensor's coherence over {@value #BAR_COHERENCE}), in
     * directions within 15 degrees of each other; the largest {@value #MAX_BAR_CROPS} patches, 3 blocks or more.
     */
    private List<Plane> barCrops() {
        int bw = mWidth / BAR_BLOCK, bh = mHeight / BAR_BLOCK;
        double[] direction = new double[bw * bh];
        boolean[] bars = new boolean[bw * bh];
        for (int by = 0; by < bh; by++) {
            for (int bx = 0; bx < bw; bx++) {
                double sxx = 0, syy = 0, sxy = 0;
                int n = 0;
                for (int y = by * BAR_BLOCK + 1; y < (by + 1) * BAR_BLOCK - 1 && y < mHeight - 1; y += 2) {
                    for (int x = bx * BAR_BLOCK + 1; x < (bx + 1) * BAR_BLOCK - 1 && x < mWidth - 1; x += 2) {
                        int i = y * mWidth + x;
                        double gx = (mLuma[i + 1] & 0xff) - (mLuma[i - 1] & 0xff);
                        double gy = (mLuma[i + mWidth] & 0xff) - (mLuma[i - mWidth] & 0xff);
                        sxx += gx * gx;
                        syy += gy * gy;
                        sxy += gx * gy;
                        n++;
                    }
                }
                double energy = sxx + syy;
                if (n == 0 || energy < n * BAR_GRADIENT * BAR_GRADIENT) {
                    continue;
                }
                double coherence = Math.sqrt((sxx - syy) * (sxx - syy) + 4 * sxy * sxy) / energy;
                bars[by * bw + bx] = coherence > BAR_COHERENCE;
                direction[by * bw + bx] = 0.5 * Math.atan2(2 * sxy, sxx - syy);
            }
        }
        List<int[]> patches = new ArrayList<>();
        boolean[] seen = new boolean[bw * bh];
        ArrayDeque<Integer> queue = new ArrayDeque<>();
        for (int start = 0; start < bw * bh; start++) {
            if (!bars[start] || seen[start]) {
                continue;
            }
            List<Integer> patch = new ArrayList<>();
            seen[start] = true;
            queue.add(start);
            while (!queue.isEmpty()) {
                int i = queue.poll(), x = i % bw, y = i / bw;
                patch.add(i);
                for (int dy = -1; dy <= 1; dy++) {
                    for (int dx = -1; dx <= 1; dx++) {
                        int nx = x + dx, ny = y + dy, n = ny * bw + nx;
                        if (nx >= 0 && ny >= 0 && nx < bw && ny < bh && bars[n] && !seen[n]
                                && turnBetween(direction[n], direction[start]) < Math.toRadians(15)) {
                            seen[n] = true;
                            queue.add(n);
                        }
                    }
                }
            }
            if (patch.size() >= 3) {
                patches.add(patch.stream().mapToInt(Integer::intValue).toArray());
            }
        }
        patches.sort((p, q) -> q.length - p.length);
        List<Plane> crops = new ArrayList<>();
        for (int[] patch : patches.subList(0, Math.min(MAX_BAR_CROPS, patches.size()))) {
            crops.add(barCrop(patch, direction, bw));
        }
        return crops;
    }

    /** The difference of two directions of lines (modulo a half turn), 0 to a quarter turn. */
    private static double turnBetween(double a, double b) {
        double d = Math.abs(a - b) % Math.PI;
        return Math.min(d, Math.PI - d);
    }

    /**
     * The crop of one patch of bars, turned so that they stand upright (small ones enlarged), or, for bars within 5
     * degrees of upright or level, a window of the plane.
     */
    private Plane barCrop(int[] patch, double[] direction, int bw) {
        double sc = 0, ss = 0, cx = 0, cy = 0;
        for (int i : patch) {
            sc += Math.cos(2 * direction[i]);
            ss += Math.sin(2 * direction[i]);
            cx += (i % bw + 0.5) * BAR_BLOCK;
            cy += (i / bw + 0.5) * BAR_BLOCK;
        }
        double across = 0.5 * Math.atan2(ss, sc); // the direction across the bars: along the code
        // A small patch is read at twice its size (narrow bars of a pixel or two).
        boolean small = patch.length <= SMALL_PATCH;
        float scale = small ? 0.5f : 1; // image pixels a crop pixel
        cx /= patch.length;
        cy /= patch.length;
        float ux = (float) Math.cos(across), uy = (float) Math.sin(across), vx = -uy, vy = ux;
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        for (int i : patch) {
            double px = (i % bw + 0.5) * BAR_BLOCK - cx, py = (i / bw + 0.5) * BAR_BLOCK - cy;
            double u = px * ux + py * uy, v = px * vx + py * vy;
            u0 = Math.min(u0, u);
            u1 = Math.max(u1, u);
            v0 = Math.min(v0, v);
            v1 = Math.max(v1, v);
        }
        double length = u1 - u0 + BAR_BLOCK, height = v1 - v0 + BAR_BLOCK;
        int w = (int) Math.ceil((length * 1.6 + 48) / scale), h = (int) Math.ceil((height + 16) / scale);
        float mu = (float) ((u0 + u1) / 2), mv = (float) ((v0 + v1) / 2);
        double off = Math.abs(Math.toDegrees(across)) % 90;
        if (!small && Math.min(off, 90 - off) < 5) {
            // Bars within 5 degrees of upright or level: the plane's own pixels in a window that size, unturned
            // (zxing-cpp reads codes at every quarter turn).
            boolean alongX = off < 45;
            int ww = Math.min(mWidth, alongX ? w : h), wh = Math.min(mHeight, alongX ? h : w);
            double mx = cx + ux * mu + vx * mv, my = cy + uy * mu + vy * mv;
            int x0 = (int) Math.max(0, Math.min(mWidth - ww, Math.round(mx - ww / 2.0)));
            int y0 = (int) Math.max(0, Math.min(mHeight - wh, Math.round(my - wh / 2.0)));
            byte[] out = new byte[ww * wh];
            for (int y = 0; y < wh; y++) {
                System.arraycopy(mLuma, (y0 + y) * mWidth + x0, out, y * ww, ww);
            }
            return new Plane(out, ww, wh, new float[] {1, 0, x0, 0, 1, y0}, true);
        }
        ux *= scale;
        uy *= scale;
        vx *= scale;
        vy *= scale;
        float ox = (float) cx + (ux * mu + vx * mv) / scale - ux * w / 2f - vx * h / 2f;
        float oy = (float) cy + (uy * mu + vy * mv) / scale - uy * w / 2f - vy * h / 2f;
        byte[] out = new byte[w * h];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                out[y * w + x] = (byte) bilinear(ox + ux * x + vx * y, oy + uy * x + vy * y);
            }
        }
        return new Plane(out, w, h, new float[] {ux, vx, ox, uy, vy, oy}, true);
    }

    /** The plane's level at (x, y) between pixel centres, the nearest edge pixel's outside. */
    private int bilinear(float x, float y) {
        x = Math.max(0, Math.min(mWidth - 1, x));
        y = Math.max(0, Math.min(mHeight - 1, y));
        int x0 = (int) x, y0 = (int) y, x1 = Math.min(mWidth - 1, x0 + 1), y1 = Math.min(mHeight - 1, y0 + 1);
        float fx = x - x0, fy = y - y0;
        float top = (mLuma[y0 * mWidth + x0] & 0xff) * (1 - fx) + (mLuma[y0 * mWidth + x1] & 0xff) * fx;
        float bottom = (mLuma[y1 * mWidth + x0] & 0xff) * (1 - fx) + (mLuma[y1 * mWidth + x1] & 0xff) * fx;
        return Math.round(top * (1 - fy) + bottom * fy);
    }

    /** Formats read together, by one ZXing reader. */
    private enum Family {
        QR(EnumBarcodeFormat.BF_QR_CODE, false, false),
        DATAMATRIX(EnumBarcodeFormat.BF_DATAMATRIX, false, false),
        AZTEC(EnumBarcodeFormat.BF_AZTEC, false, false),
        PDF417(EnumBarcodeFormat.BF_PDF417, true, true),
        LINEAR(BarcodeScanner.LINEAR, false, true); // zxing-cpp reads them at every quarter turn itself

        final long formats;
        /** Read in the plane turned a quarter too: the reader looks along rows only. */
        final boolean turn;
        /** Bars and rows that blur together: read on a sharpened plane too. */
        final boolean bars;

        Family(long formats, boolean turn, boolean bars) {
            this.formats = formats;
            this.turn = turn;
            this.bars = bars;
        }
    }

    /** The codes of a family in a plane (inverted: light on dark), with their points in the image. */
    private static List<Found> decode(Family family, Plane plane, boolean inverted, Map<DecodeHintType, Object> hints,
            boolean single) {
        List<Found> found = new ArrayList<>();
        List<int[]> windows = new ArrayList<>();
        windows.add(plane.whole);
        if (family == Family.DATAMATRIX || family == Family.AZTEC) {
            // These detectors look outward from the middle of what they are given: look again in a window around
            // each textured patch of the plane, so that codes away from the middle are found too.
            windows.addAll(plane.textured());
        }
        for (int[] window : windows) {
            if (single && !found.isEmpty()) {
                break;
            }
            for (Result r : decode(family, plane, window, inverted, hints, single)) {
                ResultPoint[] points = r.getResultPoints();
                float[] finderModules = finderModuleSizes(points);
                if (points != null) {
                    points = points.clone();
                    for (int i = 0; i < points.length; i++) {
                        if (points[i] != null) {
                            points[i] = plane.toImage(points[i].getX() + window[0], points[i].getY() + window[1]);
                        }
                    }
                }
                found.add(new Found(r, points, finderModules, inverted));
            }
        }
        return found;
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

    /**
     * The codes of a family in a window {x, y, width, height} of a plane, with their points in the window. ZXing's
     * readers may throw more than ReaderExceptions on unusual bits (an index out of bounds in a detector): every
     * exception of theirs is "nothing found here".
     */
    private static List<Result> decode(Family family, Plane plane, int[] window, boolean inverted,
            Map<DecodeHintType, Object> hints, boolean single) {
        BinaryBitmap bitmap;
        try {
            if (family == Family.LINEAR) { // always the whole plane
                List<Result> found = ZxingCpp.readLinear(inverted ? invertedCopy(plane.luma) : plane.luma,
                        plane.width, plane.height, formatsOf(hints), single);
                EnumSet<BarcodeFormat> java = formatsOf(hints);
                java.retainAll(JAVA_ON_CROPS);
                if (!found.isEmpty() || !plane.crop || java.isEmpty()) {
                    return found;
                }
                Map<DecodeHintType, Object> javaHints = new EnumMap<>(hints);
                javaHints.put(DecodeHintType.POSSIBLE_FORMATS, java);
                bitmap = plane.bitmap(window, inverted);
                Reader reader = new MultiFormatOneDReader(javaHints);
                return single ? List.of(reader.decode(bitmap, javaHints))
                              : Arrays.asList(new GenericMultipleBarcodeReader(reader).decodeMultiple(bitmap,
                                      javaHints));
            }
            bitmap = plane.bitmap(window, inverted);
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
                    PDF417DetectorResult detected = Detector.detect(bitmap, hints, !single);
                    List<Result> found = pdf417Results(detected);
                    if (single && found.size() > 1) {
                        found = found.subList(0, 1);
                    }
                    boolean upsideDown = detected.getBits() != bitmap.getBlackMatrix();
                    return upsideDown ? turnedHalf(found, window[2], window[3]) : found;
                }
                default: // LINEAR, read above
                    return List.of();
            }
            if (single) {
                return List.of(reader.decode(bitmap, hints));
            }
            return Arrays.asList(new GenericMultipleBarcodeReader(reader).decodeMultiple(bitmap, hints));
        } catch (ReaderException | RuntimeException e) { // NotFoundException: no code in this pass
            return List.of();
        }
    }

    /**
     * The codes at the places ZXing's PDF417 detector found, decoded as its PDF417Reader decodes them (which would
     * detect them again); like it, nothing when one of them does not decode.
     */
    private static List<Result> pdf417Results(PDF417DetectorResult detected) throws ReaderException {
        List<Result> results = new ArrayList<>();
        for (ResultPoint[] p : detected.getPoints()) {
            DecoderResult decoded = PDF417ScanningDecoder.decode(detected.getBits(), p[4], p[5], p[6], p[7],
                    codewordWidth(p, false), codewordWidth(p, true));
            Result result = new Result(decoded.getText(), decoded.getRawBytes(), p, BarcodeFormat.PDF_417);
            result.putMetadata(ResultMetadataType.ERROR_CORRECTION_LEVEL, decoded.getECLevel());
            if (decoded.getOther() instanceof PDF417ResultMetadata extra) {
                result.putMetadata(ResultMetadataType.PDF417_EXTRA_METADATA, extra);
            }
            results.add(result);
        }
        return results;
    }

    /**
     * The narrowest or widest codeword in pixels that the detector's points allow: the start pattern's width and the
     * stop pattern's (18 modules to a codeword's 17) on the first and last rows, the points that are there.
     */
    private static int codewordWidth(ResultPoint[] p, boolean widest) {
        int[][] pairs = {{0, 4}, {6, 2}, {1, 5}, {7, 3}};
        int best = widest ? 0 : Integer.MAX_VALUE;
        for (int k = 0; k < 4; k++) {
            ResultPoint a = p[pairs[k][0]], b = p[pairs[k][1]];
            int width = a == null || b == null ? (widest ? 0 : Integer.MAX_VALUE) : (int) Math.abs(a.getX() - b.getX());
            if (k % 2 == 1) {
                width = width * 17 / 18; // int arithmetic, as ZXing's own (Integer.MAX_VALUE * 17 wraps)
            }
            best = widest ? Math.max(best, width) : Math.min(best, width);
        }
        return best;
    }

    private static byte[] invertedCopy(byte[] plane) {
        byte[] out = new byte[plane.length];
        for (int i = 0; i < plane.length; i++) {
            out[i] = (byte) ~plane[i];
        }
        return out;
    }

    private static EnumSet<BarcodeFormat> formatsOf(Map<DecodeHintType, Object> hints) {
        EnumSet<BarcodeFormat> formats = EnumSet.noneOf(BarcodeFormat.class);
        if (hints.get(DecodeHintType.POSSIBLE_FORMATS) instanceof Collection<?> c) {
            for (Object f : c) {
                formats.add((BarcodeFormat) f);
            }
        }
        return formats;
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
            if (quad == null || (WEAKLY_CHECKED.contains(format) && !readsAgain(format, result.getText(), quad,
                    moduleSize))) {
                return null;
            }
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

    /**
     * A linear code's box: along the scan line from a to b (ZXing's points, inside the start and stop patterns)
     * stretched to the outer bars, and across it as far as the bars run on both sides; clockwise from the code's own
     * top-left (a's side, above the scan line as the code reads left to right). Null when the code has no quiet
     * zone: more than {@value #QUIET_REACH} modules of bars beyond a point, or dark pixels in the {@value #QUIET}
     * modules after the outer bar. A linear reader finds codes in the runs of other codes and of print (UPC-E in
     * the modules of a QR code or in part of an EAN-13); a real code stands clear of them.
     */
    private float[] lineBox(float[] a, float[] b, float module) {
        float len = (float) Math.hypot(b[0] - a[0], b[1] - a[1]);
        if (len < 1) {
            len = 1;
        }
        float dx = (b[0] - a[0]) / len, dy = (b[1] - a[1]) / len;
        float limit = 40 * Math.max(1, module);
        float start = outerBar(a, -dx, -dy, module, limit), end = outerBar(b, dx, dy, module, limit);
        float reach = QUIET_REACH * module + 2;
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
            if (ax * dx + ay * dy < 0.985f && (!quiet(mid(quad, 0, 3), -ax, -ay, module)
                    || !quiet(mid(quad, 1, 2), ax, ay, module))) {
                return null;
            }
        }
        return quad;
    }

    /**
     * Whether the {@value #QUIET} modules after an outer bar at p, stepping by (dx, dy), are clear of bars: their
     * levels vary by less than half the code's contrast, or change between dark and light at most once (the edge
     * of a shadow). The image's edge ends the zone.
     */
    private boolean quiet(float[] p, float dx, float dy, float module) {
        int codeLo = 255, codeHi = 0;
        for (float t = 0; t < 10 * module; t += 1) { // the code's own levels, inward from its outer bar
            int v = lumaAt(p[0] - dx * t, p[1] - dy * t);
            if (v >= 0) {
                codeLo = Math.min(codeLo, v);
                codeHi = Math.max(codeHi, v);
            }
        }
        List<Integer> zone = new ArrayList<>();
        int lo = 255, hi = 0;
        for (float t = 1 + module / 2; t < QUIET * module; t += 1) {
            int v = lumaAt(p[0] + dx * t, p[1] + dy * t);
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
    private boolean readsAgain(BarcodeFormat format, String text, float[] quad, float module) {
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
                    int v = bilinear(sx + dx * i, sy + dy * i);
                    band[r * n + i] = (byte) (mInverted ? 255 - v : v);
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
            v[i] = lumaAt(p[0] + (q[0] - p[0]) * t + ox, p[1] + (q[1] - p[1]) * t + oy);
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

    /** The level at the pixel nearest (x, y), inverted while a light-on-dark code is measured; -1 outside. */
    private int lumaAt(float x, float y) {
        int ix = Math.round(x), iy = Math.round(y);
        if (ix < 0 || iy < 0 || ix >= mWidth || iy >= mHeight) {
            return -1;
        }
        int v = mLuma[iy * mWidth + ix] & 0xff;
        return mInverted ? 255 - v : v;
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
        return insideMatrixCode(items, centre(item.getLocation()));
    }

    /** Whether a point lies inside a 2D code found. */
    private static boolean insideMatrixCode(List<BarcodeResultItem> items, Point c) {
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
