package com.norvantic.core.basic_structures;

/**
 * The pixel formats of {@link ImageData}: how the bytes of one row hold its pixels. Rows start {@code stride} bytes
 * apart; the bytes between a row's last pixel and the next row are padding and never read.
 *
 * <table>
 * <tr><th>Code</th><th>Name</th><th>Bytes of a pixel, in memory order</th><th>Smallest stride</th></tr>
 * <tr><td>0</td><td>{@code IPF_GRAYSCALED}</td><td>1: luminance</td><td>width</td></tr>
 * <tr><td>1</td><td>{@code IPF_RGB_888}</td><td>3: red, green, blue</td><td>3 × width</td></tr>
 * <tr><td>2</td><td>{@code IPF_BGR_888}</td><td>3: blue, green, red</td><td>3 × width</td></tr>
 * <tr><td>3</td><td>{@code IPF_ARGB_8888}</td><td>4: alpha, red, green, blue</td><td>4 × width</td></tr>
 * <tr><td>4</td><td>{@code IPF_RGBA_8888}</td><td>4: red, green, blue, alpha</td><td>4 × width</td></tr>
 * <tr><td>5</td><td>{@code IPF_NV21}</td><td>a luminance plane of {@code height} rows, then a chroma plane of
 *     ⌈height / 2⌉ rows of interleaved V, U pairs, one pair for each 2×2 block of pixels</td>
 *     <td>width rounded up to even</td></tr>
 * </table>
 *
 * An image is consistent when its width and height are not negative and either both 0 or neither (an image without
 * pixels has no rows and no columns), its stride is at least the smallest stride, and its byte array holds every
 * row: {@code stride × height} bytes (NV21: {@code stride × (height + ⌈height/2⌉)}).
 * {@link #check} rejects other images with an {@link IllegalArgumentException} that names the problem.
 */
public final class EnumImagePixelFormat {
    public static final int IPF_GRAYSCALED = 0;
    public static final int IPF_RGB_888 = 1;
    public static final int IPF_BGR_888 = 2;
    public static final int IPF_ARGB_8888 = 3;
    public static final int IPF_RGBA_8888 = 4;
    public static final int IPF_NV21 = 5;

    private static final String[] NAMES = {
        "IPF_GRAYSCALED", "IPF_RGB_888", "IPF_BGR_888", "IPF_ARGB_8888", "IPF_RGBA_8888", "IPF_NV21"};
    private static final int[] BYTES_PER_PIXEL = {1, 3, 3, 4, 4, 1};
    /** The most bytes one Java array holds on common VMs. */
    private static final long MAX_BYTES = Integer.MAX_VALUE - 8;

    private EnumImagePixelFormat() {}

    public static boolean isKnown(int format) {
        return format >= 0 && format < NAMES.length;
    }

    /** The format's name, or "unknown format N". */
    public static String name(int format) {
        return isKnown(format) ? NAMES[format] : "unknown format " + format;
    }

    /** Bytes of one pixel in the (first) plane. */
    public static int bytesPerPixel(int format) {
        requireKnown(format);
        return BYTES_PER_PIXEL[format];
    }

    /** The smallest stride of an image of this width; for widths whose rows fit a Java array. */
    public static int minimumStride(int format, int width) {
        return Math.toIntExact(rowBytes(format, width));
    }

    /** The bytes an image of this stride and height needs. */
    public static long requiredBytes(int format, long stride, long height) {
        requireKnown(format);
        long rows = format == IPF_NV21 ? height + (height + 1) / 2 : height;
        return stride * rows;
    }

    /**
     * Throws unless a new {@code width × height} image of this format, with the smallest stride, fits in one Java
     * byte array; {@code what} names the image in the message.
     */
    public static void requireNewSize(String what, int format, long width, long height) {
        long bytes = requiredBytes(format, rowBytes(format, width), height);
        if (width < 1 || height < 1 || bytes > MAX_BYTES) {
            throw new IllegalArgumentException(what + " " + width + "x" + height + " of " + name(format)
                    + (width < 1 || height < 1 ? " is empty" : " is too large (" + bytes + " bytes, at most "
                    + MAX_BYTES + ")"));
        }
    }

    /** Returns {@code image} if it is consistent (see the class comment); throws otherwise. */
    public static ImageData check(ImageData image) {
        if (image == null) {
            throw new IllegalArgumentException("no image");
        }
        requireKnown(image.format);
        if (image.width < 0 || image.height < 0) {
            throw new IllegalArgumentException("image size " + image.width + "x" + image.height + " is negative");
        }
        if ((image.width == 0) != (image.height == 0)) {
            throw new IllegalArgumentException("image size " + image.width + "x" + image.height + " has no pixels in "
                    + (image.width == 0 ? image.height + " rows" : image.width + " columns")
                    + " (an image without pixels is 0x0)");
        }
        long minimum = rowBytes(image.format, image.width);
        if (image.stride < minimum) {
            throw new IllegalArgumentException("stride " + image.stride + " is too small for " + image.width
                    + " pixels of " + name(image.format) + " (at least " + minimum + ")");
        }
        long required = requiredBytes(image.format, image.stride, image.height);
        int actual = image.bytes == null ? 0 : image.bytes.length;
        if (actual < required) {
            throw new IllegalArgumentException("image bytes too short: " + actual + " bytes, but stride "
                    + image.stride + " x height " + image.height + " of " + name(image.format) + " needs "
                    + required);
        }
        return image;
    }

    /** The bytes of one row of this width without padding, in 64 bits: a row of a large width overflows an int. */
    private static long rowBytes(int format, long width) {
        requireKnown(format);
        return format == IPF_NV21 ? width + (width & 1) : width * BYTES_PER_PIXEL[format];
    }

    private static void requireKnown(int format) {
        if (!isKnown(format)) {
            throw new IllegalArgumentException("unknown pixel format " + format + " (known: 0 to "
                    + (NAMES.length - 1) + ")");
        }
    }
}
