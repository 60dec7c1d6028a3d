package com.norvantic.core.imaging;

import static com.norvantic.core.basic_structures.EnumImagePixelFormat.IPF_ARGB_8888;
import static com.norvantic.core.basic_structures.EnumImagePixelFormat.IPF_BGR_888;
import static com.norvantic.core.basic_structures.EnumImagePixelFormat.IPF_GRAYSCALED;
import static com.norvantic.core.basic_structures.EnumImagePixelFormat.IPF_NV21;
import static com.norvantic.core.basic_structures.EnumImagePixelFormat.IPF_RGBA_8888;
import static com.norvantic.core.basic_structures.EnumImagePixelFormat.IPF_RGB_888;

import com.norvantic.core.basic_structures.EnumImagePixelFormat;
import com.norvantic.core.basic_structures.ImageData;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferByte;
import java.awt.image.Raster;
import java.awt.image.WritableRaster;

/**
 * Pixels of an {@link ImageData} of any {@link EnumImagePixelFormat} as packed 0xAARRGGBB ints or as luminance
 * bytes, and back; and images as Java2D {@link BufferedImage}s. Every reader checks the image first (stride, byte
 * count) and honours the stride. Formats without alpha read as opaque; writing drops alpha where there is none.
 * NV21 converts with the full-range BT.601 (JFIF) matrix; chroma is the mean of each 2×2 block.
 */
public final class Pixels {
    private Pixels() {}

    /** The image's pixels, row by row, as 0xAARRGGBB. */
    public static int[] toArgb(ImageData image) {
        EnumImagePixelFormat.check(image);
        int w = image.width, h = image.height, s = image.stride;
        byte[] b = image.bytes;
        int[] out = new int[w * h];
        for (int y = 0; y < h; y++) {
            int row = y * s, o = y * w;
            switch (image.format) {
                case IPF_GRAYSCALED:
                    for (int x = 0; x < w; x++) {
                        int v = b[row + x] & 0xff;
                        out[o + x] = 0xff000000 | v << 16 | v << 8 | v;
                    }
                    break;
                case IPF_RGB_888:
                    for (int x = 0, i = row; x < w; x++, i += 3) {
                        out[o + x] = 0xff000000 | (b[i] & 0xff) << 16 | (b[i + 1] & 0xff) << 8 | (b[i + 2] & 0xff);
                    }
                    break;
                case IPF_BGR_888:
                    for (int x = 0, i = row; x < w; x++, i += 3) {
                        out[o + x] = 0xff000000 | (b[i + 2] & 0xff) << 16 | (b[i + 1] & 0xff) << 8 | (b[i] & 0xff);
                    }
                    break;
                case IPF_ARGB_8888:
                    for (int x = 0, i = row; x < w; x++, i += 4) {
                        out[o + x] = (b[i] & 0xff) << 24 | (b[i + 1] & 0xff) << 16 | (b[i + 2] & 0xff) << 8
                                | (b[i + 3] & 0xff);
                    }
                    break;
                case IPF_RGBA_8888:
                    for (int x = 0, i = row; x < w; x++, i += 4) {
                        out[o + x] = (b[i + 3] & 0xff) << 24 | (b[i] & 0xff) << 16 | (b[i + 1] & 0xff) << 8
                                | (b[i + 2] & 0xff);
                    }
                    break;
                default: // IPF_NV21
                    int chroma = s * h + (y / 2) * s;
                    for (int x = 0; x < w; x++) {
                        int yy = b[row + x] & 0xff;
                        int c = chroma + (x & ~1);
                        int v = (b[c] & 0xff) - 128, u = (b[c + 1] & 0xff) - 128;
                        int r = clamp(Math.round(yy + 1.402f * v));
                        int g = clamp(Math.round(yy - 0.344136f * u - 0.714136f * v));
                        int bl = clamp(Math.round(yy + 1.772f * u));
                        out[o + x] = 0xff000000 | r << 16 | g << 8 | bl;
                    }
            }
        }
        return out;
    }

    /** A new image of {@code format} with the smallest stride, holding the 0xAARRGGBB pixels. */
    public static ImageData fromArgb(int[] argb, int w, int h, int format) {
        int s = EnumImagePixelFormat.minimumStride(format, w);
        byte[] b = new byte[(int) EnumImagePixelFormat.requiredBytes(format, s, h)];
        for (int y = 0; y < h; y++) {
            int row = y * s, o = y * w;
            for (int x = 0; x < w; x++) {
                int p = argb[o + x];
                int a = p >>> 24, r = p >> 16 & 0xff, g = p >> 8 & 0xff, bl = p & 0xff;
                switch (format) {
                    case IPF_GRAYSCALED:
                    case IPF_NV21:
                        b[row + x] = (byte) luma(r, g, bl);
                        break;
                    case IPF_RGB_888:
                        put(b, row + 3 * x, r, g, bl);
                        break;
                    case IPF_BGR_888:
                        put(b, row + 3 * x, bl, g, r);
                        break;
                    case IPF_ARGB_8888:
                        b[row + 4 * x] = (byte) a;
                        put(b, row + 4 * x + 1, r, g, bl);
                        break;
                    default: // IPF_RGBA_8888
                        put(b, row + 4 * x, r, g, bl);
                        b[row + 4 * x + 3] = (byte) a;
                }
            }
        }
        if (format == IPF_NV21) {
            for (int y = 0; y < h; y += 2) {
                for (int x = 0; x < w; x += 2) {
                    int bw = Math.min(2, w - x), bh = Math.min(2, h - y);
                    int[] block = new int[bw * bh];
                    for (int dy = 0; dy < bh; dy++) {
                        for (int dx = 0; dx < bw; dx++) {
                            block[dy * bw + dx] = argb[(y + dy) * w + x + dx];
                        }
                    }
                    int[] vu = chroma(block);
                    int c = s * h + (y / 2) * s + x;
                    b[c] = (byte) vu[0];
                    b[c + 1] = (byte) vu[1];
                }
            }
        }
        return new ImageData(b, w, h, s, format, 0, null);
    }

    /** The image's luminance, {@code width × height} bytes without padding. Gray and NV21 give their Y bytes. */
    public static byte[] luminance(ImageData image) {
        EnumImagePixelFormat.check(image);
        int w = image.width, h = image.height, s = image.stride;
        byte[] in = image.bytes, out = new byte[w * h];
        if (image.format == IPF_GRAYSCALED || image.format == IPF_NV21) {
            for (int y = 0; y < h; y++) {
                System.arraycopy(in, y * s, out, y * w, w);
            }
            return out;
        }
        // Straight from the bytes, no pixel array between, in bands of rows on large images. The 4-byte formats of
        // camera frames read red, green and blue at fixed offsets from a pixel's first colour byte, which the JIT
        // compiles to a tight loop (offsets and steps held in variables cost it half its speed; so does reading a
        // pixel as one int through a byte-array view and taking its channels by shifts).
        int[] c = channels(image.format);
        if (c[0] == 4) {
            int first = c[1];
            RowBands.run(w, h, (from, to) -> {
                for (int y = from; y < to; y++) {
                    for (int i = y * s + first, o = y * w, end = o + w; o < end; o++, i += 4) {
                        out[o] = (byte) luma(in[i] & 0xff, in[i + 1] & 0xff, in[i + 2] & 0xff);
                    }
                }
            });
            return out;
        }
        int bpp = c[0], r = c[1], g = c[2], b = c[3];
        RowBands.run(w, h, (from, to) -> {
            for (int y = from; y < to; y++) {
                for (int i = y * s, o = y * w, end = o + w; o < end; o++, i += bpp) {
                    out[o] = (byte) luma(in[i + r] & 0xff, in[i + g] & 0xff, in[i + b] & 0xff);
                }
            }
        });
        return out;
    }

    /**
     * For the formats whose pixels are whole bytes (all but NV21): {bytes of a pixel, offset of red, of green, of
     * blue}; gray reads its one byte as all three. Null for NV21.
     */
    public static int[] channels(int format) {
        switch (format) {
            case IPF_GRAYSCALED:
                return new int[] {1, 0, 0, 0};
            case IPF_RGB_888:
                return new int[] {3, 0, 1, 2};
            case IPF_BGR_888:
                return new int[] {3, 2, 1, 0};
            case IPF_ARGB_8888:
                return new int[] {4, 1, 2, 3};
            case IPF_RGBA_8888:
                return new int[] {4, 0, 1, 2};
            default:
                return null;
        }
    }

    /** A gray image of the luminance bytes ({@code w × h}, no padding). */
    public static ImageData gray(byte[] luminance, int w, int h) {
        return new ImageData(luminance, w, h, w, IPF_GRAYSCALED, 0, null);
    }

    /** The image as a BufferedImage: 8-bit gray for gray images, ARGB for formats with alpha, RGB otherwise. */
    public static BufferedImage toBufferedImage(ImageData image) {
        EnumImagePixelFormat.check(image);
        int w = image.width, h = image.height;
        if (image.format == IPF_GRAYSCALED) {
            BufferedImage out = new BufferedImage(w, h, BufferedImage.TYPE_BYTE_GRAY);
            byte[] dst = ((DataBufferByte) out.getRaster().getDataBuffer()).getData();
            for (int y = 0; y < h; y++) {
                System.arraycopy(image.bytes, y * image.stride, dst, y * w, w);
            }
            return out;
        }
        boolean alpha = image.format == IPF_ARGB_8888 || image.format == IPF_RGBA_8888;
        BufferedImage out = new BufferedImage(w, h, alpha ? BufferedImage.TYPE_INT_ARGB : BufferedImage.TYPE_INT_RGB);
        if (w > 0 && h > 0) {
            out.setRGB(0, 0, w, h, toArgb(image), 0, w);
        }
        return out;
    }

    /**
     * A BufferedImage as an image: 8-bit single-band gray as {@code IPF_GRAYSCALED} (its samples as they are), images
     * with alpha as {@code IPF_RGBA_8888}, others as {@code IPF_RGB_888}.
     */
    public static ImageData fromBufferedImage(BufferedImage image) {
        int w = image.getWidth(), h = image.getHeight();
        Raster raster = image.getRaster();
        if (image.getType() == BufferedImage.TYPE_BYTE_GRAY) {
            byte[] out = new byte[w * h];
            raster.getDataElements(0, 0, w, h, out);
            return gray(out, w, h);
        }
        int[] argb = image.getRGB(0, 0, w, h, null, 0, w);
        return fromArgb(argb, w, h, image.getColorModel().hasAlpha() ? IPF_RGBA_8888 : IPF_RGB_888);
    }

    /** An 8-bit gray BufferedImage of luminance bytes ({@code w × h}, no padding), sharing nothing. */
    public static BufferedImage grayImage(byte[] luminance, int w, int h) {
        BufferedImage out = new BufferedImage(w, h, BufferedImage.TYPE_BYTE_GRAY);
        WritableRaster raster = out.getRaster();
        raster.setDataElements(0, 0, w, h, luminance);
        return out;
    }

    /** The NV21 chroma {V, U} of a block of 0xAARRGGBB pixels: the mean of theirs, rounded. */
    public static int[] chroma(int[] block) {
        float u = 0, v = 0;
        for (int p : block) {
            int r = p >> 16 & 0xff, g = p >> 8 & 0xff, bl = p & 0xff;
            u += -0.168736f * r - 0.331264f * g + 0.5f * bl;
            v += 0.5f * r - 0.418688f * g - 0.081312f * bl;
        }
        return new int[] {clamp(Math.round(v / block.length + 128)), clamp(Math.round(u / block.length + 128))};
    }

    /** Luminance of an sRGB colour, 0.299 R + 0.587 G + 0.114 B, rounded. */
    public static int luma(int r, int g, int b) {
        return (299 * r + 587 * g + 114 * b + 500) / 1000;
    }

    public static int clamp(int v) {
        return v < 0 ? 0 : v > 255 ? 255 : v;
    }

    private static void put(byte[] b, int at, int c0, int c1, int c2) {
        b[at] = (byte) c0;
        b[at + 1] = (byte) c1;
        b[at + 2] = (byte) c2;
    }
}
