package com.norvantic.core.imaging;

/**
 * Whether the bytes of a JPEG or PNG file are whole, told from their structure alone, before any decoder sees them.
 * The JDK's decoders fill a truncated JPEG's missing rows with gray and report it only as a warning, and stop on a
 * truncated PNG with a message about its metadata; this check names what is missing instead.
 *
 * <p>A JPEG is whole when its segments, each skipped by its length, and its entropy-coded data lead to the end of
 * image marker (bytes between segments are skipped, as decoders do; bytes after the marker are ignored). A PNG is
 * whole when its chunks, each skipped by its length, lead to a complete {@code IEND} chunk. Other formats, and bytes
 * that are not an image, are left to the decoder.
 */
public final class EncodedImageCheck {
    private static final byte[] PNG_SIGNATURE = {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    private EncodedImageCheck() {}

    /** What is wrong with the file's bytes, or null when they are whole or not a JPEG or PNG. */
    public static String damage(byte[] b) {
        if (b.length >= 2 && (b[0] & 0xff) == 0xff && (b[1] & 0xff) == 0xd8) {
            return jpegDamage(b);
        }
        if (startsWith(b, PNG_SIGNATURE)) {
            return pngDamage(b);
        }
        return null;
    }

    private static String jpegDamage(byte[] b) {
        int n = b.length, i = 2;
        while (true) {
            while (i < n && (b[i] & 0xff) != 0xff) {
                i++; // stray bytes before a marker
            }
            while (i < n && (b[i] & 0xff) == 0xff) {
                i++; // fill bytes
            }
            if (i >= n) {
                return truncated("JPEG", n, "before its end of image marker");
            }
            int marker = b[i++] & 0xff;
            if (marker == 0xd9) {
                return null;
            }
            if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
                continue; // markers without a length
            }
            if (i + 2 > n) {
                return truncated("JPEG", n, "inside the length of a segment at byte " + (i - 2));
            }
            int length = (b[i] & 0xff) << 8 | (b[i + 1] & 0xff);
            if (length < 2) {
                return "corrupt JPEG: a segment at byte " + (i - 2) + " has length " + length;
            }
            if ((long) i + length > n) {
                return truncated("JPEG", n, "inside a segment of " + length + " bytes at byte " + (i - 2));
            }
            i += length;
            if (marker == 0xda) { // start of scan: entropy-coded data up to the next marker
                while (i + 1 < n && ((b[i] & 0xff) != 0xff || isScanByte(b[i + 1] & 0xff))) {
                    i += (b[i] & 0xff) == 0xff ? 2 : 1;
                }
                if (i + 1 >= n) {
                    return truncated("JPEG", n, "inside its compressed image data");
                }
            }
        }
    }

    /** After 0xFF inside entropy-coded data: a stuffed zero or a restart marker, which the data goes on after. */
    private static boolean isScanByte(int next) {
        return next == 0 || (next >= 0xd0 && next <= 0xd7);
    }

    private static String pngDamage(byte[] b) {
        long n = b.length, i = PNG_SIGNATURE.length;
        while (true) {
            if (i + 8 > n) {
                return truncated("PNG", n, i == n ? "before its IEND chunk" : "inside a chunk header at byte " + i);
            }
            long length = ((long) (b[(int) i] & 0xff) << 24) | (b[(int) i + 1] & 0xff) << 16
                    | (b[(int) i + 2] & 0xff) << 8 | (b[(int) i + 3] & 0xff);
            String type = new String(b, (int) i + 4, 4, java.nio.charset.StandardCharsets.ISO_8859_1);
            if (length > Integer.MAX_VALUE) {
                return "corrupt PNG: the chunk " + type + " at byte " + i + " claims " + length + " bytes";
            }
            if (i + 12 + length > n) {
                return truncated("PNG", n, "inside the chunk " + type + " of " + length + " bytes at byte " + i);
            }
            if (type.equals("IEND")) {
                return null;
            }
            i += 12 + length;
        }
    }

    private static String truncated(String format, long n, String where) {
        return "truncated " + format + ": the data ends after " + n + " bytes, " + where;
    }

    private static boolean startsWith(byte[] b, byte[] prefix) {
        if (b.length < prefix.length) {
            return false;
        }
        for (int i = 0; i < prefix.length; i++) {
            if (b[i] != prefix[i]) {
                return false;
            }
        }
        return true;
    }
}
