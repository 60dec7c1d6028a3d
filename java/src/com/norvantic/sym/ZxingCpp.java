package com.norvantic.sym;

import com.google.zxing.BarcodeFormat;
import com.google.zxing.ResultPoint;
import java.util.ArrayList;
import java.util.EnumMap;
import java.util.EnumSet;
import java.util.List;
import java.util.Map;

/**
 * Codes read by zxing-cpp (the native {@code libzel_zxing.so}, built beside {@code librn_zel.so} and found on
 * {@code java.library.path}): it reads every row and direction of a plane without the per-row exceptions of ZXing
 * Java's linear readers, at any quarter turn, and finds the 2D codes of a picture many times faster than ZXing Java.
 */
final class ZxingCpp {
    static {
        System.loadLibrary("zel_zxing");
    }

    /** Options: the first code only. */
    static final int SINGLE = 1;
    /** Options: every row and more candidates (zxing-cpp's "try harder"). */
    static final int TRY_HARDER = 2;
    /** Options: at every quarter turn. */
    static final int TRY_ROTATE = 4;
    /** Options: codes found whose bits did not decode too (see {@link Hit#decoded}). */
    static final int RETURN_ERRORS = 8;

    /** zxing-cpp's format flags (its BarcodeFormat enumeration). */
    private static final Map<BarcodeFormat, Integer> FLAGS = new EnumMap<>(BarcodeFormat.class);

    static {
        FLAGS.put(BarcodeFormat.AZTEC, 1);
        FLAGS.put(BarcodeFormat.CODABAR, 1 << 1);
        FLAGS.put(BarcodeFormat.CODE_39, 1 << 2);
        FLAGS.put(BarcodeFormat.CODE_93, 1 << 3);
        FLAGS.put(BarcodeFormat.CODE_128, 1 << 4);
        FLAGS.put(BarcodeFormat.RSS_14, 1 << 5);
        FLAGS.put(BarcodeFormat.RSS_EXPANDED, 1 << 6);
        FLAGS.put(BarcodeFormat.DATA_MATRIX, 1 << 7);
        FLAGS.put(BarcodeFormat.EAN_8, 1 << 8);
        FLAGS.put(BarcodeFormat.EAN_13, 1 << 9);
        FLAGS.put(BarcodeFormat.ITF, 1 << 10);
        FLAGS.put(BarcodeFormat.PDF_417, 1 << 12);
        FLAGS.put(BarcodeFormat.QR_CODE, 1 << 13);
        FLAGS.put(BarcodeFormat.UPC_A, 1 << 14);
        FLAGS.put(BarcodeFormat.UPC_E, 1 << 15);
    }

    private ZxingCpp() {}

    /** A code zxing-cpp found. */
    static final class Hit {
        final BarcodeFormat format;
        /** Decoded; otherwise only found (its bits failed their checks) and {@link #text} is empty. */
        final boolean decoded;
        final String text;
        /**
         * Its corners in the plane: top-left, top-right, bottom-right, bottom-left of the symbol (of a linear code,
         * of the rows read, its start on the left).
         */
        final ResultPoint[] corners;

        Hit(BarcodeFormat format, boolean decoded, String text, ResultPoint[] corners) {
            this.format = format;
            this.decoded = decoded;
            this.text = text;
            this.corners = corners;
        }

        /** The middle of its corners. */
        ResultPoint centre() {
            float x = 0, y = 0;
            for (ResultPoint p : corners) {
                x += p.getX() / 4;
                y += p.getY() / 4;
            }
            return new ResultPoint(x, y);
        }

        /** The box {x, y, width, height} around its corners, grown by {@code margin} times its size on each side. */
        int[] box(float margin, int width, int height) {
            float x0 = Float.MAX_VALUE, y0 = Float.MAX_VALUE, x1 = -Float.MAX_VALUE, y1 = -Float.MAX_VALUE;
            for (ResultPoint p : corners) {
                x0 = Math.min(x0, p.getX());
                y0 = Math.min(y0, p.getY());
                x1 = Math.max(x1, p.getX());
                y1 = Math.max(y1, p.getY());
            }
            float grow = margin * Math.max(x1 - x0, y1 - y0) + 8;
            int left = clamp((int) (x0 - grow), width), top = clamp((int) (y0 - grow), height);
            int right = clamp((int) Math.ceil(x1 + grow), width), bottom = clamp((int) Math.ceil(y1 + grow), height);
            return new int[] {left, top, Math.max(0, right - left), Math.max(0, bottom - top)};
        }

        private static int clamp(int v, int size) {
            return Math.max(0, Math.min(size, v));
        }
    }

    /** The codes of the formats in a {@code width × height} plane without padding, with the options' bits. */
    static List<Hit> read(byte[] plane, int width, int height, EnumSet<BarcodeFormat> formats, int options) {
        return read(plane, width, height, formats, options, 1);
    }

    /**
     * The codes of some formats in a {@code width × height} plane, 2D codes over the whole plane, linear codes along
     * its rows (and with {@link #TRY_ROTATE} its columns), each band of {@code band} of them averaged into one (1:
     * every one): the bars run across the lines a code is read along, so an average of a few keeps them, lowers the
     * noise, and reads "try harder" at a {@code band}th of its cost. Each line is read on its own (zxing-cpp 1.4
     * aborts the process on two linear codes of the same text read together).
     */
    static List<Hit> read(byte[] plane, int width, int height, EnumSet<BarcodeFormat> formats, int options,
            int band) {
        int flags = 0;
        for (BarcodeFormat f : formats) {
            flags |= FLAGS.getOrDefault(f, 0);
        }
        List<Hit> hits = new ArrayList<>();
        if (flags == 0) {
            return hits;
        }
        Object[] found = read(plane, width, height, flags, options, band);
        for (int i = 0; i < found.length; i += 2) {
            int[] info = (int[]) found[i + 1];
            BarcodeFormat format = formatOf(info[0]);
            if (format == null) {
                continue;
            }
            ResultPoint[] corners = new ResultPoint[4];
            for (int k = 0; k < 4; k++) {
                corners[k] = new ResultPoint(info[1 + 2 * k], info[2 + 2 * k]);
            }
            hits.add(new Hit(format, info[9] == 0, (String) found[i], corners));
        }
        return hits;
    }

    private static BarcodeFormat formatOf(int flag) {
        for (Map.Entry<BarcodeFormat, Integer> e : FLAGS.entrySet()) {
            if (e.getValue() == flag) {
                return e.getKey();
            }
        }
        return null;
    }

    /**
     * {text, int[] {format, x0, y0, x1, y1, x2, y2, x3, y3, error}} for each code, in one array (error 0 for a code
     * decoded), linear ones along bands of {@code band} lines.
     */
    private static native Object[] read(byte[] plane, int width, int height, int formats, int options, int band);
}
