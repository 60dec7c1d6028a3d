package com.norvantic.sym;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

/**
 * The crops of an image around its patches of parallel bars, turned so that the bars stand upright: where a
 * thorough read looks for linear codes at a slant.
 */
final class BarCrops {
    /** The side of the square blocks, in pixels, whose gradients are measured. */
    private static final int BAR_BLOCK = 16;
    /** The root-mean-square gradient, in levels between a pixel's two neighbours, under which a block is flat. */
    private static final int BAR_GRADIENT_LEVELS = 12;
    /** The structure tensor's coherence (0 to 1) over which a block's gradients point one way. */
    private static final double BAR_COHERENCE = 0.8;
    /** The most crops, the largest patches first. */
    private static final int MAX_BAR_CROPS = 8;
    /** A patch of this many blocks or fewer is read at twice its size. */
    private static final int SMALL_PATCH_BLOCKS = 40;

    private final ScanImage mImage;
    private final byte[] mLuma;
    private final int mWidth;
    private final int mHeight;

    BarCrops(ScanImage image) {
        mImage = image;
        mLuma = image.luma;
        mWidth = image.width;
        mHeight = image.height;
    }

    /**
     * Crops around the patches of parallel bars that lie at a slant, turned so that the bars stand upright, with
     * room for a quiet zone on either side. A patch is a set of adjacent {@value #BAR_BLOCK}-pixel blocks whose
     * gradients are strong and point one way (a structure tensor's coherence over {@value #BAR_COHERENCE}), in
     * directions within 15 degrees of each other; the largest {@value #MAX_BAR_CROPS} patches, 3 blocks or more.
     */
    List<Plane> crops() {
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
                if (n == 0 || energy < n * BAR_GRADIENT_LEVELS * BAR_GRADIENT_LEVELS) {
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
        boolean small = patch.length <= SMALL_PATCH_BLOCKS;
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
            return new Plane(out, ww, wh, new float[] {1, 0, x0, 0, 1, y0});
        }
        ux *= scale;
        uy *= scale;
        vx *= scale;
        vy *= scale;
        float ox = (float) cx + (ux * mu + vx * mv) / scale - ux * w / 2f - vx * h / 2f;
        float oy = (float) cy + (uy * mu + vy * mv) / scale - uy * w / 2f - vy * h / 2f;
        return new Plane(resampled(ox, oy, ux, uy, vx, vy, w, h), w, h, new float[] {ux, vx, ox, uy, vy, oy});
    }

    /**
     * A {@code w × h} plane of the image sampled bilinearly along the axes (ux, uy) and (vx, vy) from (ox, oy),
     * clamped to the image's edges: in fixed point, 16 bits of fraction for the place (a drift of under a pixel in
     * 30,000 steps) and 8 for the weights.
     */
    private byte[] resampled(float ox, float oy, float ux, float uy, float vx, float vy, int w, int h) {
        byte[] out = new byte[w * h];
        int maxX = (mWidth - 1) << 16, maxY = (mHeight - 1) << 16;
        int dx = Math.round(ux * 65536), dy = Math.round(uy * 65536);
        int innerX = (mWidth - 2) << 16, innerY = (mHeight - 2) << 16;
        for (int y = 0; y < h; y++) {
            int fx = Math.round((ox + vx * y) * 65536), fy = Math.round((oy + vy * y) * 65536);
            int lastX = fx + dx * (w - 1), lastY = fy + dy * (w - 1);
            if (Math.min(fx, lastX) >= 0 && Math.max(fx, lastX) < innerX && Math.min(fy, lastY) >= 0
                    && Math.max(fy, lastY) < innerY) {
                // The whole row inside the image, away from its last row and column: no clamping.
                for (int x = 0, at = y * w; x < w; x++, at++, fx += dx, fy += dy) {
                    out[at] = mix((fy >> 16) * mWidth + (fx >> 16), 1, mWidth, fx, fy);
                }
                continue;
            }
            for (int x = 0, at = y * w; x < w; x++, at++, fx += dx, fy += dy) {
                int cx = Math.max(0, Math.min(maxX, fx)), cy = Math.max(0, Math.min(maxY, fy));
                int x0 = cx >> 16, y0 = cy >> 16;
                out[at] = mix(y0 * mWidth + x0, x0 + 1 < mWidth ? 1 : 0, y0 + 1 < mHeight ? mWidth : 0, cx, cy);
            }
        }
        return out;
    }

    /**
     * The level between pixel i, the one {@code right} of it and the two {@code down} from those, weighted by the top
     * 8 bits of the fractions of the fixed-point place (fx, fy).
     */
    private byte mix(int i, int right, int down, int fx, int fy) {
        int ax = (fx >> 8) & 0xff, ay = (fy >> 8) & 0xff;
        int top = (mLuma[i] & 0xff) * (256 - ax) + (mLuma[i + right] & 0xff) * ax;
        int bottom = (mLuma[i + down] & 0xff) * (256 - ax) + (mLuma[i + down + right] & 0xff) * ax;
        return (byte) ((top * (256 - ay) + bottom * ay + (1 << 15)) >> 16);
    }
}
