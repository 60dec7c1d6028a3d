package com.norvantic.sym;

/**
 * The image a {@link BarcodeScanner} reads, as its checks and measurements see it: the luminance plane (stretched
 * when it has low contrast), its levels at a point, and whether it is grainy. While a code found in the inverted
 * plane is measured, {@link #inverted} is set and the levels read inverted.
 */
final class ScanImage {
    /** A plane whose darkest and lightest percent are fewer levels apart (of 255) is read stretched. */
    private static final int LOW_CONTRAST_LEVELS = 96;
    /** The median second difference along rows, in levels, over which a plane is grainy. */
    private static final int NOISY_LEVELS = 6;

    /** The levels, stretched when the image has low contrast (see {@link #stretched}). */
    final byte[] luma;
    /** The levels as they were given. */
    final byte[] unstretched;
    final int width;
    final int height;
    boolean inverted; // measuring a code found in the inverted plane (see lumaAt)
    private Boolean mNoisy; // see noisy(), once measured

    /**
     * A {@code width × height} luminance plane without padding. A plane of low contrast (its darkest and lightest
     * percent less than {@value #LOW_CONTRAST_LEVELS} levels apart) is read stretched to the full range.
     */
    ScanImage(byte[] luminance, int width, int height) {
        unstretched = luminance;
        luma = stretched(luminance);
        this.width = width;
        this.height = height;
    }

    /**
     * Whether the plane is grainy: the median of |2 v(x) - v(x - 1) - v(x + 1)| over every fourth row is over
     * {@value #NOISY_LEVELS} levels (0 in flat and smoothly shaded areas, small on clean edges).
     */
    boolean noisy() {
        if (mNoisy == null) {
            int[] histogram = new int[512];
            int count = 0;
            for (int y = 0; y < height; y += 4) {
                for (int x = 1, i = y * width + 1; x < width - 1; x++, i++) {
                    int d = 2 * (luma[i] & 0xff) - (luma[i - 1] & 0xff) - (luma[i + 1] & 0xff);
                    histogram[Math.min(511, Math.abs(d))]++;
                    count++;
                }
            }
            int median = 0;
            for (int n = 0; median < 511 && n + histogram[median] <= count / 2; median++) {
                n += histogram[median];
            }
            mNoisy = median > NOISY_LEVELS;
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
        if (hi - lo >= LOW_CONTRAST_LEVELS || hi <= lo) {
            return luma;
        }
        byte[] levels = new byte[256];
        for (int v = 0; v < 256; v++) {
            levels[v] = (byte) Math.max(0, Math.min(255, (v - lo) * 255 / (hi - lo)));
        }
        byte[] out = new byte[luma.length];
        for (int i = 0; i < luma.length; i++) {
            out[i] = levels[luma[i] & 0xff];
        }
        return out;
    }

    /** The plane's level at (x, y) between pixel centres, the nearest edge pixel's outside. */
    int bilinear(float x, float y) {
        x = Math.max(0, Math.min(width - 1, x));
        y = Math.max(0, Math.min(height - 1, y));
        int x0 = (int) x, y0 = (int) y, x1 = Math.min(width - 1, x0 + 1), y1 = Math.min(height - 1, y0 + 1);
        float fx = x - x0, fy = y - y0;
        float top = (luma[y0 * width + x0] & 0xff) * (1 - fx) + (luma[y0 * width + x1] & 0xff) * fx;
        float bottom = (luma[y1 * width + x0] & 0xff) * (1 - fx) + (luma[y1 * width + x1] & 0xff) * fx;
        return Math.round(top * (1 - fy) + bottom * fy);
    }

    /** The level at the pixel nearest (x, y), inverted while a light-on-dark code is measured; -1 outside. */
    int lumaAt(float x, float y) {
        int ix = Math.round(x), iy = Math.round(y);
        if (ix < 0 || iy < 0 || ix >= width || iy >= height) {
            return -1;
        }
        int v = luma[iy * width + ix] & 0xff;
        return inverted ? 255 - v : v;
    }
}
