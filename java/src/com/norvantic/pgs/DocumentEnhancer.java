package com.norvantic.pgs;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.imaging.Pixels;
import java.util.Arrays;

/**
 * The enhanced image of a deskewed page: gray, its light evened out and its contrast stretched, so that the paper
 * is white from edge to edge (a shadow or a fall-off of light across the page is taken out) and the print is dark.
 *
 * <p>The paper's brightness is estimated everywhere as the brightest pixel of each block of {@value #BLOCK} × {@value
 * #BLOCK} pixels (print rarely fills a whole block; where it does, the block takes its neighbours' median),
 * interpolated between block centres; each pixel is divided by it (paper becomes 255), and the result is stretched so
 * that the darkest percent of the pixels becomes black.
 */
public final class DocumentEnhancer {
    static final int BLOCK = 16;

    private DocumentEnhancer() {}

    /** The enhanced page: a new {@code IPF_GRAYSCALED} image of the same size. */
    public static ImageData enhance(ImageData page) {
        byte[] luma = Pixels.luminance(page);
        int w = page.width, h = page.height;
        int bw = (w + BLOCK - 1) / BLOCK, bh = (h + BLOCK - 1) / BLOCK;
        float[] brightest = new float[bw * bh];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int b = (y / BLOCK) * bw + x / BLOCK;
                brightest[b] = Math.max(brightest[b], luma[y * w + x] & 0xff);
            }
        }
        // A block that print fills (a heading, a stamp) is far darker than the paper around it: it takes the median
        // of its neighbours' instead.
        float[] paper = new float[bw * bh];
        for (int by = 0; by < bh; by++) {
            for (int bx = 0; bx < bw; bx++) {
                float[] around = new float[25];
                int n = 0;
                for (int dy = Math.max(0, by - 2); dy <= Math.min(bh - 1, by + 2); dy++) {
                    for (int dx = Math.max(0, bx - 2); dx <= Math.min(bw - 1, bx + 2); dx++) {
                        around[n++] = brightest[dy * bw + dx];
                    }
                }
                Arrays.sort(around, 0, n);
                float own = brightest[by * bw + bx], median = around[n / 2];
                paper[by * bw + bx] = Math.max(1, own < 0.75f * median ? median : own);
            }
        }
        float[] flat = new float[w * h];
        int[] histogram = new int[256];
        for (int y = 0; y < h; y++) {
            float fy = Math.max(0, Math.min(bh - 1, (y + 0.5f) / BLOCK - 0.5f));
            int y0 = (int) fy, y1 = Math.min(bh - 1, y0 + 1);
            for (int x = 0; x < w; x++) {
                float fx = Math.max(0, Math.min(bw - 1, (x + 0.5f) / BLOCK - 0.5f));
                int x0 = (int) fx, x1 = Math.min(bw - 1, x0 + 1);
                float top = paper[y0 * bw + x0] + (paper[y0 * bw + x1] - paper[y0 * bw + x0]) * (fx - x0);
                float bottom = paper[y1 * bw + x0] + (paper[y1 * bw + x1] - paper[y1 * bw + x0]) * (fx - x0);
                float v = Math.min(255, 255 * (luma[y * w + x] & 0xff) / (top + (bottom - top) * (fy - y0)));
                flat[y * w + x] = v;
                histogram[(int) v]++;
            }
        }
        int darkest = 0;
        for (int count = 0, n = w * h / 100; darkest < 254 && count + histogram[darkest] <= n; darkest++) {
            count += histogram[darkest];
        }
        byte[] out = new byte[w * h];
        float scale = 255f / (255 - darkest);
        for (int i = 0; i < out.length; i++) {
            out[i] = (byte) Pixels.clamp(Math.round((flat[i] - darkest) * scale));
        }
        ImageData image = Pixels.gray(out, w, h);
        image.orientation = page.orientation;
        return image;
    }
}
