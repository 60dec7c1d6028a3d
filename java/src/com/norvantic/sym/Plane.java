package com.norvantic.sym;

import com.google.zxing.BinaryBitmap;
import com.google.zxing.LuminanceSource;
import com.google.zxing.PlanarYUVLuminanceSource;
import com.google.zxing.ResultPoint;
import com.google.zxing.common.HybridBinarizer;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Map;

/**
 * A luminance plane that codes are read in, and where its pixels are in the image: the image's point of the
 * plane's (x, y) is ({@code a0 x + a1 y + a2}, {@code a3 x + a4 y + a5}).
 */
final class Plane {
    /** Levels (of 255) between the darkest and lightest pixels of an 8×8 block over which it is textured. */
    private static final int TEXTURE_CONTRAST_LEVELS = 60;
    /** The most windows around textured patches that a plane is read in. */
    private static final int MAX_WINDOWS = 64;
    /** The fewest textured blocks of a patch that a window is read around (a code of 32×32 pixels). */
    private static final int MIN_PATCH_BLOCKS = 16;
    /** The least share, in thousandths, of its box's blocks that a patch's textured blocks fill. */
    private static final int MIN_PATCH_FILL = 150;
    /** Thousandths of its box that a dense patch fills at least (a 2D code's modules leave few flat blocks). */
    private static final int DENSE_PATCH_FILL = 350;

    final byte[] luma;
    final int width;
    final int height;
    final float[] toImage;
    /** The window {x, y, width, height} of the whole plane. */
    final int[] whole;
    private List<int[]> mTextured;
    private List<int[]> mPatchWindows;
    private List<int[]> mRegions;
    private boolean mRegionsCoverPlane;
    /** The bits of each window read so far, dark on light and light on dark: binarized once for every family. */
    private final Map<int[], BinaryBitmap[]> mBitmaps = new IdentityHashMap<>();

    Plane(byte[] luma, int width, int height, float[] toImage) {
        this.luma = luma;
        this.width = width;
        this.height = height;
        this.toImage = toImage;
        this.whole = new int[] {0, 0, width, height};
    }

    /**
     * The windows around the plane's textured patches (see {@link #texturedWindows}) of a quarter of the plane at
     * most (a larger one is much of the plane itself), once measured.
     */
    List<int[]> textured() {
        if (mTextured == null) {
            mTextured = new ArrayList<>();
            for (int[] box : patchWindows()) {
                if (4L * box[2] * box[3] <= (long) width * height) {
                    mTextured.add(box);
                }
            }
        }
        return mTextured;
    }

    /**
     * The windows of {@link #textured} around dense patches, which fill {@value #DENSE_PATCH_FILL} thousandths of
     * their box or more, of up to {@code 1 / fraction} of the plane; {@code square}: about square too (3:2 at most).
     */
    List<int[]> dense(boolean square, int fraction) {
        List<int[]> out = new ArrayList<>();
        for (int[] box : textured()) {
            int blocks = (box[6] / 8) * (box[7] / 8), longer = Math.max(box[6], box[7]);
            boolean shape = !square || 2 * longer <= 3 * Math.min(box[6], box[7]);
            if (shape && box[8] * 1000L >= (long) DENSE_PATCH_FILL * blocks
                    && (long) fraction * box[2] * box[3] <= (long) width * height) {
                out.add(box);
            }
        }
        return out;
    }

    /**
     * The plane enlarged twice, bilinearly, each pixel's centre kept: the enlarged plane's (x, y) shows this one's
     * (x / 2 - 1/4, y / 2 - 1/4).
     */
    Plane enlarged() {
        int w = width * 2, h = height * 2;
        byte[] out = new byte[w * h];
        for (int y = 0; y < h; y++) {
            // between rows (y - 1) / 2 and (y + 1) / 2, weighted 3:1 (y odd) or 1:3 (y even), the edges' own
            int r0 = Math.max(0, (y - 1) / 2), r1 = Math.min(height - 1, (y + 1) / 2);
            int wy1 = y == 0 ? 0 : y % 2 == 1 ? 1 : 3, wy0 = 4 - wy1;
            for (int x = 0; x < w; x++) {
                int c0 = Math.max(0, (x - 1) / 2), c1 = Math.min(width - 1, (x + 1) / 2);
                int wx1 = x == 0 ? 0 : x % 2 == 1 ? 1 : 3, wx0 = 4 - wx1;
                int top = (luma[r0 * width + c0] & 0xff) * wx0 + (luma[r0 * width + c1] & 0xff) * wx1;
                int bottom = (luma[r1 * width + c0] & 0xff) * wx0 + (luma[r1 * width + c1] & 0xff) * wx1;
                out[y * w + x] = (byte) ((top * wy0 + bottom * wy1 + 8) / 16);
            }
        }
        float[] m = toImage;
        return new Plane(out, w, h, new float[] {m[0] / 2, m[1] / 2, m[2] - (m[0] + m[1]) / 4, m[3] / 2, m[4] / 2,
                m[5] - (m[3] + m[4]) / 4});
    }

    /**
     * Boxes {x, y, width, height} around the textured patches of the plane (see {@link #texturedWindows}), large
     * ones too: where codes can be, up to half the plane's area. Null where the first alone is as large as the
     * plane.
     */
    List<int[]> regions() {
        if (mRegions == null) {
            // Each patch's box grown by an eighth and 16 pixels on every side (room for a quiet zone), the largest
            // first, but none inside one taken already, while they add up to half the plane at most: a picture
            // full of texture is not read again all over.
            List<int[]> windows = new ArrayList<>(patchWindows());
            windows.sort((a, b) -> Long.compare((long) b[6] * b[7], (long) a[6] * a[7]));
            mRegions = new ArrayList<>();
            long area = 0;
            for (int[] window : windows) {
                int gx = window[6] / 8 + 16, gy = window[7] / 8 + 16;
                int left = Math.max(0, window[4] - gx), top = Math.max(0, window[5] - gy);
                int right = Math.min(width, window[4] + window[6] + gx);
                int bottom = Math.min(height, window[5] + window[7] + gy);
                boolean inside = false;
                for (int[] r : mRegions) {
                    inside |= left >= r[0] && top >= r[1] && right <= r[0] + r[2] && bottom <= r[1] + r[3];
                }
                long size = (long) (right - left) * (bottom - top);
                if (!inside && (mRegions.isEmpty() || 2 * (area + size) <= (long) width * height)) {
                    mRegions.add(new int[] {left, top, right - left, bottom - top});
                    area += size;
                }
            }
            mRegionsCoverPlane = area >= (long) width * height;
        }
        return mRegionsCoverPlane ? null : mRegions;
    }

    private List<int[]> patchWindows() {
        if (mPatchWindows == null) {
            mPatchWindows = texturedWindows(luma, width, height);
        }
        return mPatchWindows;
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
        float[] m = toImage;
        return new Plane(out, height, width,
                new float[] {-m[1], m[0], m[1] * (height - 1) + m[2], -m[4], m[3], m[4] * (height - 1) + m[5]});
    }

    /** The image's points of the plane's. */
    ResultPoint[] toImage(ResultPoint[] points) {
        ResultPoint[] out = new ResultPoint[points.length];
        for (int i = 0; i < points.length; i++) {
            out[i] = toImage(points[i].getX(), points[i].getY());
        }
        return out;
    }

    /** The pixels of a window {x, y, width, height} as a plane of their own. */
    Plane window(int[] box) {
        byte[] out = new byte[box[2] * box[3]];
        for (int y = 0; y < box[3]; y++) {
            System.arraycopy(luma, (box[1] + y) * width + box[0], out, y * box[2], box[2]);
        }
        float[] m = toImage;
        return new Plane(out, box[2], box[3], new float[] {m[0], m[1], m[0] * box[0] + m[1] * box[1] + m[2], m[3],
                m[4], m[3] * box[0] + m[4] * box[1] + m[5]});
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
        return new Plane(out, width, height, toImage);
    }

    ResultPoint toImage(float x, float y) {
        float[] m = toImage;
        return new ResultPoint(m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]);
    }

    /**
     * Windows {x, y, width, height} around the patches of the plane with strong local contrast: 8×8 blocks whose
     * darkest and lightest pixels differ by more than {@value #TEXTURE_CONTRAST_LEVELS} levels, joined 8-connected
     * into patches of {@value #MIN_PATCH_BLOCKS} blocks or more that fill {@value #MIN_PATCH_FILL} thousandths of
     * their box or more; each window is the patch's box grown by half on every side, {x, y, width, height}, followed
     * by the patch's box and its number of blocks.
     */
    private static List<int[]> texturedWindows(byte[] plane, int w, int h) {
        int bw = w / 8, bh = h / 8;
        boolean[] textured = new boolean[bw * bh];
        int[] lows = new int[bw], highs = new int[bw];
        for (int by = 0; by < bh; by++) {
            // Along the rows of a band of blocks, each block's darkest and lightest so far.
            Arrays.fill(lows, 255);
            Arrays.fill(highs, 0);
            for (int y = by * 8; y < by * 8 + 8; y++) {
                for (int bx = 0, i = y * w; bx < bw; bx++, i += 8) {
                    // eight pixels in pairs, then pairs of pairs: short chains of comparisons
                    int a = plane[i] & 0xff, b = plane[i + 1] & 0xff, c = plane[i + 2] & 0xff;
                    int d = plane[i + 3] & 0xff, e = plane[i + 4] & 0xff, f = plane[i + 5] & 0xff;
                    int g = plane[i + 6] & 0xff, k = plane[i + 7] & 0xff;
                    int lo = Math.min(Math.min(Math.min(a, b), Math.min(c, d)),
                            Math.min(Math.min(e, f), Math.min(g, k)));
                    int hi = Math.max(Math.max(Math.max(a, b), Math.max(c, d)),
                            Math.max(Math.max(e, f), Math.max(g, k)));
                    lows[bx] = Math.min(lows[bx], lo);
                    highs[bx] = Math.max(highs[bx], hi);
                }
            }
            for (int bx = 0; bx < bw; bx++) {
                textured[by * bw + bx] = highs[bx] - lows[bx] > TEXTURE_CONTRAST_LEVELS;
            }
        }
        List<int[]> windows = new ArrayList<>();
        boolean[] seen = new boolean[bw * bh];
        int[] queue = new int[bw * bh]; // each block enters it once: a patch's blocks from its first
        int queued = 0;
        for (int start = 0; start < bw * bh && windows.size() < MAX_WINDOWS; start++) {
            if (!textured[start] || seen[start]) {
                continue;
            }
            int x0 = bw, y0 = bh, x1 = -1, y1 = -1, count = 0;
            seen[start] = true;
            int next = queued;
            queue[queued++] = start;
            while (next < queued) {
                int i = queue[next++], x = i % bw, y = i / bw;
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
                            queue[queued++] = n;
                        }
                    }
                }
            }
            if (count < MIN_PATCH_BLOCKS || count * 1000L < MIN_PATCH_FILL * (x1 - x0 + 1) * (y1 - y0 + 1)) {
                continue; // specks, and sparse texture spread over a large box (clutter, not a code)
            }
            int pw = (x1 - x0 + 1) * 8, ph = (y1 - y0 + 1) * 8;
            int left = Math.max(0, x0 * 8 - pw / 2), top = Math.max(0, y0 * 8 - ph / 2);
            int right = Math.min(w, (x1 + 1) * 8 + pw / 2), bottom = Math.min(h, (y1 + 1) * 8 + ph / 2);
            windows.add(new int[] {left, top, right - left, bottom - top, x0 * 8, y0 * 8, pw, ph, count});
        }
        return windows;
    }
}
