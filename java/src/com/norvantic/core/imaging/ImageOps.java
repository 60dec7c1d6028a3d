package com.norvantic.core.imaging;

import static com.norvantic.core.basic_structures.EnumImagePixelFormat.IPF_GRAYSCALED;
import static com.norvantic.core.basic_structures.EnumImagePixelFormat.IPF_NV21;

import android.graphics.Point;
import com.norvantic.core.basic_structures.EnumFilterType;
import com.norvantic.core.basic_structures.EnumImagePixelFormat;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.NVRect;
import com.norvantic.core.basic_structures.Quadrilateral;
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.Polygon;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.awt.image.ConvolveOp;
import java.awt.image.Kernel;

/**
 * Image processing on images of every {@link EnumImagePixelFormat}. Each function checks its image, leaves it
 * unchanged and returns a new image with the smallest stride, in the input's format unless it says otherwise;
 * colour work happens on 8-bit channels, alpha untouched.
 */
public final class ImageOps {
    /** Brightness and contrast take values from this range. */
    public static final int ADJUST_MIN = -100;
    public static final int ADJUST_MAX = 100;

    private ImageOps() {}

    /**
     * The pixels inside a rectangle: columns {@code left} to {@code right - 1}, rows {@code top} to {@code bottom - 1};
     * in percent of the width and height when {@code measuredInPercentage}. The rectangle is clipped to the image.
     * Bytes are copied as they are (NV21: each 2×2 block takes the chroma of the source block of its top-left pixel).
     */
    public static ImageData crop(ImageData image, NVRect rect) {
        EnumImagePixelFormat.check(image);
        if (rect == null) {
            throw new IllegalArgumentException("no crop rectangle");
        }
        float sx = rect.measuredInPercentage ? image.width / 100f : 1f;
        float sy = rect.measuredInPercentage ? image.height / 100f : 1f;
        int left = Math.max(0, Math.round(rect.left * sx)), top = Math.max(0, Math.round(rect.top * sy));
        int right = Math.min(image.width, Math.round(rect.right * sx));
        int bottom = Math.min(image.height, Math.round(rect.bottom * sy));
        if (right <= left || bottom <= top) {
            throw new IllegalArgumentException("crop rectangle (" + rect.left + ", " + rect.top + ", " + rect.right
                    + ", " + rect.bottom + (rect.measuredInPercentage ? " %" : "") + ") holds no pixel of the "
                    + image.width + "x" + image.height + " image");
        }
        int w = right - left, h = bottom - top, f = image.format;
        int bpp = EnumImagePixelFormat.bytesPerPixel(f), s = EnumImagePixelFormat.minimumStride(f, w);
        byte[] out = new byte[(int) EnumImagePixelFormat.requiredBytes(f, s, h)];
        for (int y = 0; y < h; y++) {
            System.arraycopy(image.bytes, (top + y) * image.stride + left * bpp, out, y * s, w * bpp);
        }
        if (f == IPF_NV21) {
            for (int by = 0; by < (h + 1) / 2; by++) {
                int from = image.stride * image.height + ((top + 2 * by) / 2) * image.stride;
                for (int bx = 0; bx < (w + 1) / 2; bx++) {
                    int c = from + ((left + 2 * bx) & ~1);
                    out[s * h + by * s + 2 * bx] = image.bytes[c];
                    out[s * h + by * s + 2 * bx + 1] = image.bytes[c + 1];
                }
            }
        }
        return withOrientation(new ImageData(out, w, h, s, f, 0, null), image);
    }

    /**
     * The quadrilateral (corners top-left, top-right, bottom-right, bottom-left) straightened to a rectangle by a
     * perspective warp with bilinear sampling. The rectangle is {@code width × height} pixels, or, where either is 0
     * or less, as wide as the quadrilateral's top and bottom edges and as high as its sides on average; {@code padding}
     * pixels more on each side continue the same mapping. Points outside the image sample its nearest edge pixel.
     */
    public static ImageData cropAndDeskew(ImageData image, Quadrilateral quad, int width, int height, int padding) {
        EnumImagePixelFormat.check(image);
        double[] q = corners(quad);
        if (width <= 0 || height <= 0) {
            width = (int) Math.round((dist(q, 0, 1) + dist(q, 3, 2)) / 2);
            height = (int) Math.round((dist(q, 0, 3) + dist(q, 1, 2)) / 2);
        }
        if (padding < 0) {
            throw new IllegalArgumentException("padding " + padding + " is negative");
        }
        if (width < 1 || height < 1 || image.width == 0 || image.height == 0) {
            throw new IllegalArgumentException("nothing to deskew: the quadrilateral or the image is empty");
        }
        EnumImagePixelFormat.requireNewSize("deskewed image", image.format, width + 2L * padding,
                height + 2L * padding);
        int ow = width + 2 * padding, oh = height + 2 * padding;
        double[] hm = Homography.squareToQuad(q);
        int[] src = Pixels.toArgb(image);
        int[] out = new int[ow * oh];
        for (int v = 0; v < oh; v++) {
            for (int u = 0; u < ow; u++) {
                double s = (u - padding + 0.5) / width, t = (v - padding + 0.5) / height;
                double[] p = Homography.apply(hm, s, t);
                out[v * ow + u] = bilinear(src, image.width, image.height, p[0] - 0.5, p[1] - 0.5);
            }
        }
        return withOrientation(Pixels.fromArgb(out, ow, oh, image.format), image);
    }

    /** Adds {@code brightness × 2.55} (rounded) to every colour channel; brightness from -100 to 100. */
    public static ImageData adjustBrightness(ImageData image, int brightness) {
        requireAdjust("brightness", brightness);
        int delta = Math.round(brightness * 2.55f);
        return mapChannels(image, v -> v + delta);
    }

    /**
     * Scales every colour channel's distance from 128 by {@code (100 + contrast) / 100}, rounded half up; contrast
     * from -100 (all 128) to 100 (twice the distance).
     */
    public static ImageData adjustContrast(ImageData image, int contrast) {
        requireAdjust("contrast", contrast);
        return mapChannels(image, v -> (int) Math.floor((v - 128) * (100 + contrast) / 100.0 + 128 + 0.5));
    }

    /** A filter of {@link EnumFilterType}. */
    public static ImageData filter(ImageData image, int filterType) {
        EnumImagePixelFormat.check(image);
        float[] kernel = EnumFilterType.kernel(filterType);
        int w = image.width, h = image.height;
        int[] src = Pixels.toArgb(image);
        if (w < 3 || h < 3) {
            return withOrientation(Pixels.fromArgb(src, w, h, image.format), image);
        }
        BufferedImage in = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
        in.setRGB(0, 0, w, h, src, 0, w);
        BufferedImage filtered = new ConvolveOp(new Kernel(3, 3, kernel), ConvolveOp.EDGE_NO_OP, null)
                .filter(in, null);
        int[] out = filtered.getRGB(0, 0, w, h, null, 0, w);
        for (int i = 0; i < out.length; i++) {
            out[i] = (src[i] & 0xff000000) | (out[i] & 0xffffff);
        }
        return withOrientation(Pixels.fromArgb(out, w, h, image.format), image);
    }

    /** A gray image ({@code IPF_GRAYSCALED}) of {@code r × red + g × green + b × blue}, rounded and clamped. */
    public static ImageData toGray(ImageData image, float r, float g, float b) {
        EnumImagePixelFormat.check(image);
        if (!Float.isFinite(r) || !Float.isFinite(g) || !Float.isFinite(b)) {
            throw new IllegalArgumentException("gray weights must be finite numbers");
        }
        int w = image.width, h = image.height, s = image.stride;
        byte[] out = new byte[w * h];
        int[] c = Pixels.channels(image.format);
        if (c == null) { // NV21: through its colours
            int[] argb = Pixels.toArgb(image);
            for (int i = 0; i < argb.length; i++) {
                int p = argb[i];
                out[i] = (byte) Pixels.clamp(Math.round(r * (p >> 16 & 0xff) + g * (p >> 8 & 0xff) + b * (p & 0xff)));
            }
            return withOrientation(Pixels.gray(out, w, h), image);
        }
        // Straight from the bytes, each channel's products looked up: the same sums, without a pixel array between,
        // rounded as Math.round(float) rounds (half up), in doubles. Large images
        // go in bands of rows; the 4-byte formats at fixed offsets from a pixel's first colour byte, as luminance.
        float[] rw = products(r), gw = products(g), bw = products(b);
        byte[] in = image.bytes;
        if (c[0] == 4) {
            int first = c[1];
            RowBands.run(w, h, (from, to) -> {
                for (int y = from; y < to; y++) {
                    for (int i = y * s + first, o = y * w, end = o + w; o < end; o++, i += 4) {
                        out[o] = weighted(rw[in[i] & 0xff], gw[in[i + 1] & 0xff], bw[in[i + 2] & 0xff]);
                    }
                }
            });
        } else {
            int bpp = c[0], ro = c[1], go = c[2], bo = c[3];
            RowBands.run(w, h, (from, to) -> {
                for (int y = from; y < to; y++) {
                    for (int i = y * s, o = y * w, end = o + w; o < end; o++, i += bpp) {
                        out[o] = weighted(rw[in[i + ro] & 0xff], gw[in[i + go] & 0xff], bw[in[i + bo] & 0xff]);
                    }
                }
            });
        }
        return withOrientation(Pixels.gray(out, w, h), image);
    }

    /** The sum of a pixel's weighted channels, rounded half up and clamped. */
    private static byte weighted(float red, float green, float blue) {
        float sum = red + green + blue;
        return (byte) Pixels.clamp((int) Math.floor(sum + 0.5));
    }

    /**
     * A binary image ({@code IPF_GRAYSCALED} of 0 and 255): a pixel whose luminance is at least {@code threshold} is
     * 255; a negative threshold is chosen by Otsu's method; {@code invert} swaps 0 and 255.
     */
    public static ImageData binaryGlobal(ImageData image, int threshold, boolean invert) {
        if (threshold > 255) {
            throw new IllegalArgumentException("threshold " + threshold + " is above 255");
        }
        byte[] luma = Pixels.luminance(image);
        int t = threshold < 0 ? otsu(luma) : threshold;
        byte[] out = new byte[luma.length];
        for (int i = 0; i < luma.length; i++) {
            out[i] = (byte) (((luma[i] & 0xff) >= t) != invert ? 255 : 0);
        }
        return withOrientation(Pixels.gray(out, image.width, image.height), image);
    }

    /**
     * A binary image ({@code IPF_GRAYSCALED} of 0 and 255) by a local threshold: a pixel is 255 when its luminance is
     * at least the mean of the {@code blockSize × blockSize} block around it (clipped to the image) minus
     * {@code compensation}; an even block size counts as the next odd one; {@code invert} swaps 0 and 255.
     */
    public static ImageData binaryLocal(ImageData image, int blockSize, int compensation, boolean invert) {
        if (blockSize < 3 || blockSize > 1001) {
            throw new IllegalArgumentException("block size " + blockSize + " is outside 3 to 1001");
        }
        byte[] luma = Pixels.luminance(image);
        int w = image.width, h = image.height, r = blockSize / 2;
        long[] sum = new long[(w + 1) * (h + 1)]; // integral image
        for (int y = 0; y < h; y++) {
            long row = 0;
            for (int x = 0; x < w; x++) {
                row += luma[y * w + x] & 0xff;
                sum[(y + 1) * (w + 1) + x + 1] = sum[y * (w + 1) + x + 1] + row;
            }
        }
        byte[] out = new byte[luma.length];
        for (int y = 0; y < h; y++) {
            int y0 = Math.max(0, y - r), y1 = Math.min(h, y + r + 1);
            for (int x = 0; x < w; x++) {
                int x0 = Math.max(0, x - r), x1 = Math.min(w, x + r + 1);
                long total = sum[y1 * (w + 1) + x1] - sum[y0 * (w + 1) + x1] - sum[y1 * (w + 1) + x0]
                        + sum[y0 * (w + 1) + x0];
                long n = (long) (x1 - x0) * (y1 - y0);
                // luma >= mean - c, in integers: luma * n >= total - c * n
                boolean white = (long) (luma[y * w + x] & 0xff) * n >= total - (long) compensation * n;
                out[y * w + x] = (byte) (white != invert ? 255 : 0);
            }
        }
        return withOrientation(Pixels.gray(out, w, h), image);
    }

    /**
     * The outlines of the quadrilaterals drawn with Java2D in the ARGB colour (alpha blends; gray images take the
     * colour's luminance) and a square-capped line of {@code thickness} pixels, without anti-aliasing. Only the pixels
     * the outlines cover change (NV21: their luminance, and the chroma of their 2×2 blocks).
     */
    public static ImageData drawQuads(ImageData image, Quadrilateral[] quads, int argb, int thickness) {
        EnumImagePixelFormat.check(image);
        if (thickness < 1) {
            throw new IllegalArgumentException("line thickness " + thickness + " is below 1");
        }
        int w = image.width, h = image.height;
        int[] before = Pixels.toArgb(image);
        if (w == 0 || h == 0) {
            return image.copy();
        }
        BufferedImage canvas = new BufferedImage(w, h, BufferedImage.TYPE_INT_ARGB);
        canvas.setRGB(0, 0, w, h, before, 0, w);
        Graphics2D g = canvas.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_OFF);
        g.setColor(new Color(argb, true));
        g.setStroke(new BasicStroke(thickness, BasicStroke.CAP_SQUARE, BasicStroke.JOIN_MITER));
        for (Quadrilateral quad : quads == null ? new Quadrilateral[0] : quads) {
            if (quad == null || quad.points == null) {
                continue;
            }
            Polygon polygon = new Polygon();
            for (Point p : quad.points) {
                if (p != null) {
                    polygon.addPoint(p.x, p.y);
                }
            }
            g.drawPolygon(polygon);
        }
        g.dispose();
        int[] after = canvas.getRGB(0, 0, w, h, null, 0, w);
        return withOrientation(writeBack(image, before, after), image);
    }

    /** A copy of the image in which exactly the pixels where {@code after} differs from {@code before} change. */
    private static ImageData writeBack(ImageData image, int[] before, int[] after) {
        int w = image.width, h = image.height, f = image.format;
        int s = EnumImagePixelFormat.minimumStride(f, w), bpp = EnumImagePixelFormat.bytesPerPixel(f);
        byte[] out = new byte[(int) EnumImagePixelFormat.requiredBytes(f, s, h)];
        int rows = f == IPF_NV21 ? h + (h + 1) / 2 : h;
        for (int y = 0; y < rows; y++) {
            System.arraycopy(image.bytes, y * image.stride, out, y * s, s);
        }
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int i = y * w + x;
                if (after[i] != before[i]) {
                    byte[] pixel = Pixels.fromArgb(new int[] {after[i]}, 1, 1, f == IPF_NV21 ? IPF_GRAYSCALED : f).bytes;
                    System.arraycopy(pixel, 0, out, y * s + x * bpp, bpp);
                }
            }
        }
        if (f == IPF_NV21) {
            for (int by = 0; by < h; by += 2) {
                for (int bx = 0; bx < w; bx += 2) {
                    int bw = Math.min(2, w - bx), bh = Math.min(2, h - by);
                    int[] block = new int[bw * bh];
                    boolean changed = false;
                    for (int dy = 0; dy < bh; dy++) {
                        for (int dx = 0; dx < bw; dx++) {
                            int i = (by + dy) * w + bx + dx;
                            changed |= after[i] != before[i];
                            block[dy * bw + dx] = after[i];
                        }
                    }
                    if (changed) {
                        int[] vu = Pixels.chroma(block);
                        int c = s * h + (by / 2) * s + bx;
                        out[c] = (byte) vu[0];
                        out[c + 1] = (byte) vu[1];
                    }
                }
            }
        }
        return new ImageData(out, w, h, s, f, 0, null);
    }

    /** Otsu's threshold of the luminance histogram: the level that best separates dark from light. */
    public static int otsu(byte[] luma) {
        long[] hist = new long[256];
        for (byte v : luma) {
            hist[v & 0xff]++;
        }
        long total = luma.length, sumAll = 0;
        for (int i = 0; i < 256; i++) {
            sumAll += i * hist[i];
        }
        long countBelow = 0, sumBelow = 0;
        double best = -1;
        int threshold = 128;
        for (int t = 1; t < 256; t++) {
            countBelow += hist[t - 1];
            sumBelow += (t - 1) * hist[t - 1];
            long countAbove = total - countBelow;
            if (countBelow == 0 || countAbove == 0) {
                continue;
            }
            double meanBelow = (double) sumBelow / countBelow, meanAbove = (double) (sumAll - sumBelow) / countAbove;
            double between = (double) countBelow * countAbove * (meanBelow - meanAbove) * (meanBelow - meanAbove);
            if (between > best) {
                best = between;
                threshold = t;
            }
        }
        return threshold;
    }

    /** {@code weight × v} for every channel value v. */
    private static float[] products(float weight) {
        float[] out = new float[256];
        for (int v = 0; v < 256; v++) {
            out[v] = weight * v;
        }
        return out;
    }

    private interface ChannelMap {
        int apply(int v);
    }

    private static ImageData mapChannels(ImageData image, ChannelMap map) {
        EnumImagePixelFormat.check(image);
        int[] lut = new int[256];
        for (int v = 0; v < 256; v++) {
            lut[v] = Pixels.clamp(map.apply(v));
        }
        if (image.format == IPF_GRAYSCALED) {
            byte[] out = new byte[image.width * image.height];
            for (int y = 0; y < image.height; y++) {
                for (int x = 0; x < image.width; x++) {
                    out[y * image.width + x] = (byte) lut[image.bytes[y * image.stride + x] & 0xff];
                }
            }
            return withOrientation(Pixels.gray(out, image.width, image.height), image);
        }
        int[] argb = Pixels.toArgb(image);
        for (int i = 0; i < argb.length; i++) {
            int p = argb[i];
            argb[i] = (p & 0xff000000) | lut[p >> 16 & 0xff] << 16 | lut[p >> 8 & 0xff] << 8 | lut[p & 0xff];
        }
        return withOrientation(Pixels.fromArgb(argb, image.width, image.height, image.format), image);
    }

    private static void requireAdjust(String what, int value) {
        if (value < ADJUST_MIN || value > ADJUST_MAX) {
            throw new IllegalArgumentException(what + " " + value + " is outside " + ADJUST_MIN + " to " + ADJUST_MAX);
        }
    }

    private static double[] corners(Quadrilateral quad) {
        if (quad == null || quad.points == null || quad.points.length != 4) {
            throw new IllegalArgumentException("a quadrilateral of four points is needed");
        }
        double[] q = new double[8];
        for (int i = 0; i < 4; i++) {
            if (quad.points[i] == null) {
                throw new IllegalArgumentException("corner " + i + " of the quadrilateral is missing");
            }
            q[2 * i] = quad.points[i].x;
            q[2 * i + 1] = quad.points[i].y;
        }
        return q;
    }

    private static double dist(double[] q, int i, int j) {
        return Math.hypot(q[2 * i] - q[2 * j], q[2 * i + 1] - q[2 * j + 1]);
    }

    private static int bilinear(int[] src, int w, int h, double x, double y) {
        x = Math.max(0, Math.min(w - 1, x));
        y = Math.max(0, Math.min(h - 1, y));
        int x0 = (int) Math.floor(x), y0 = (int) Math.floor(y);
        int x1 = Math.min(w - 1, x0 + 1), y1 = Math.min(h - 1, y0 + 1);
        double fx = x - x0, fy = y - y0;
        int a = src[y0 * w + x0], b = src[y0 * w + x1], c = src[y1 * w + x0], d = src[y1 * w + x1];
        int out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            double top = (a >>> shift & 0xff) * (1 - fx) + (b >>> shift & 0xff) * fx;
            double bottom = (c >>> shift & 0xff) * (1 - fx) + (d >>> shift & 0xff) * fx;
            out |= (int) Math.round(top * (1 - fy) + bottom * fy) << shift;
        }
        return out;
    }

    private static ImageData withOrientation(ImageData result, ImageData source) {
        result.orientation = source.orientation;
        return result;
    }
}
