package com.norvantic.sym;

import com.google.zxing.BarcodeFormat;
import com.google.zxing.Result;
import com.google.zxing.ResultPoint;
import java.util.ArrayList;
import java.util.EnumMap;
import java.util.EnumSet;
import java.util.List;
import java.util.Map;

/**
 * Linear codes read by zxing-cpp (the native {@code libzel_zxing.so}, built beside {@code librn_zel.so} and found on
 * {@code java.library.path}): it reads every row and direction of a plane without the per-row exceptions of ZXing
 * Java's linear readers, and at any quarter turn, many times faster. Its results are given as ZXing results with two
 * points on the middle one of the rows that read the code, inside its outer bars.
 */
final class ZxingCpp {
    static {
        System.loadLibrary("zel_zxing");
    }

    /** zxing-cpp's format flags (its BarcodeFormat enumeration) of the linear formats. */
    private static final Map<BarcodeFormat, Integer> FLAGS = new EnumMap<>(BarcodeFormat.class);

    static {
        FLAGS.put(BarcodeFormat.CODABAR, 1 << 1);
        FLAGS.put(BarcodeFormat.CODE_39, 1 << 2);
        FLAGS.put(BarcodeFormat.CODE_93, 1 << 3);
        FLAGS.put(BarcodeFormat.CODE_128, 1 << 4);
        FLAGS.put(BarcodeFormat.RSS_14, 1 << 5);
        FLAGS.put(BarcodeFormat.RSS_EXPANDED, 1 << 6);
        FLAGS.put(BarcodeFormat.EAN_8, 1 << 8);
        FLAGS.put(BarcodeFormat.EAN_13, 1 << 9);
        FLAGS.put(BarcodeFormat.ITF, 1 << 10);
        FLAGS.put(BarcodeFormat.UPC_A, 1 << 14);
        FLAGS.put(BarcodeFormat.UPC_E, 1 << 15);
    }

    private ZxingCpp() {}

    /**
     * The linear codes of the formats in a {@code width × height} plane without padding, read at every quarter turn
     * (with {@code single}, the first only).
     */
    static List<Result> readLinear(byte[] plane, int width, int height, EnumSet<BarcodeFormat> formats,
            boolean single) {
        int flags = 0;
        for (BarcodeFormat f : formats) {
            flags |= FLAGS.getOrDefault(f, 0);
        }
        List<Result> results = new ArrayList<>();
        if (flags == 0) {
            return results;
        }
        Object[] found = read(plane, width, height, flags, single);
        for (int i = 0; i < found.length; i += 2) {
            int[] info = (int[]) found[i + 1];
            BarcodeFormat format = formatOf(info[0]);
            if (format == null) {
                continue;
            }
            // Corners 0..3: top-left, top-right, bottom-right, bottom-left of the rows read, the code's start on
            // the left; the middle row runs from the left side's middle to the right side's.
            ResultPoint a = new ResultPoint((info[1] + info[7]) / 2f, (info[2] + info[8]) / 2f);
            ResultPoint b = new ResultPoint((info[3] + info[5]) / 2f, (info[4] + info[6]) / 2f);
            results.add(new Result((String) found[i], null, new ResultPoint[] {a, b}, format));
        }
        return results;
    }

    private static BarcodeFormat formatOf(int flag) {
        for (Map.Entry<BarcodeFormat, Integer> e : FLAGS.entrySet()) {
            if (e.getValue() == flag) {
                return e.getKey();
            }
        }
        return null;
    }

    /** {text, int[] {format, x0, y0, x1, y1, x2, y2, x3, y3, lineCount}} for each code, in one array. */
    private static native Object[] read(byte[] plane, int width, int height, int formats, boolean single);
}
