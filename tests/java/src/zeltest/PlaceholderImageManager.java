package zeltest;

import android.graphics.Point;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.NVRect;
import com.norvantic.core.basic_structures.Quadrilateral;
import java.io.UncheckedIOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.NoSuchFileException;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.function.IntUnaryOperator;

/**
 * What the scripted image manager answers when a test scripts nothing: simple, predictable byte arithmetic that the
 * library tests check the library against (the bundled Java half does real image work instead). "Files" hold an
 * image's raw bytes, in memory; an image read back is one row of those bytes. Processing treats the bytes as rows of
 * {@code stride} bytes with {@code stride / width} bytes per pixel and returns a new image; a null image or one
 * without bytes gives null.
 */
final class PlaceholderImageManager {
    private PlaceholderImageManager() {}

    // "Files" live in memory, so that tests write nothing to disk.
    private static final Map<String, byte[]> FILES = new ConcurrentHashMap<>();

    static void saveToFileCalledInJsi(ImageData image, String path, boolean overwrite) {
        if (image == null || image.bytes == null) {
            throw new IllegalArgumentException("no image bytes to save");
        }
        if (overwrite) {
            FILES.put(path, image.bytes.clone());
        } else if (FILES.putIfAbsent(path, image.bytes.clone()) != null) {
            throw new UncheckedIOException(new FileAlreadyExistsException(path));
        }
    }

    static ImageData readFromFileCalledInJsi(String path) {
        byte[] bytes = FILES.get(path);
        if (bytes == null) {
            throw new UncheckedIOException(new NoSuchFileException(path));
        }
        return fromBytes(bytes.clone());
    }

    static ImageData readFromMemoryCalledInJsi(byte[] fileBytes) {
        return fileBytes == null ? null : fromBytes(fileBytes.clone());
    }

    static byte[] saveToMemoryCalledInJsi(ImageData image, int fileFormat) {
        return image == null || image.bytes == null ? new byte[0] : image.bytes.clone();
    }

    /** Marks each corner of each quadrilateral with the low byte of {@code color}. */
    static ImageData drawOnImageCalledInJsi(ImageData image, Quadrilateral[] quads, int color, int thickness) {
        if (!hasBytes(image)) {
            return null;
        }
        ImageData result = image.copy();
        int bpp = bytesPerPixel(image);
        for (Quadrilateral quad : quads == null ? new Quadrilateral[0] : quads) {
            if (quad == null || quad.points == null) {
                continue;
            }
            for (Point p : quad.points) {
                if (p != null && p.x >= 0 && p.y >= 0 && p.x < image.width && p.y < image.height) {
                    int at = p.y * image.stride + p.x * bpp;
                    for (int i = 0; i < bpp && at + i < result.bytes.length; i++) {
                        result.bytes[at + i] = (byte) color;
                    }
                }
            }
        }
        return result;
    }

    static ImageData cropImageCalledInJsi(ImageData image, NVRect rect) {
        if (!hasBytes(image) || rect == null) {
            return null;
        }
        float sx = rect.measuredInPercentage ? image.width / 100f : 1f;
        float sy = rect.measuredInPercentage ? image.height / 100f : 1f;
        return crop(image, (int) (rect.left * sx), (int) (rect.top * sy), (int) (rect.right * sx),
                (int) (rect.bottom * sy));
    }

    /** Crops to the bounding box of the quadrilateral; the three numbers are not used. */
    static ImageData cropAndDeskewImageCalledInJsi(ImageData image, Quadrilateral quad, int dstWidth, int dstHeight,
            int padding) {
        if (!hasBytes(image) || quad == null || quad.points == null || quad.points.length == 0) {
            return null;
        }
        int left = Integer.MAX_VALUE, top = Integer.MAX_VALUE, right = Integer.MIN_VALUE, bottom = Integer.MIN_VALUE;
        for (Point p : quad.points) {
            if (p == null) {
                return null;
            }
            left = Math.min(left, p.x);
            top = Math.min(top, p.y);
            right = Math.max(right, p.x);
            bottom = Math.max(bottom, p.y);
        }
        return crop(image, left, top, right, bottom);
    }

    static ImageData adjustBrightnessCalledInJsi(ImageData image, int brightness) {
        return mapBytes(image, b -> b + brightness);
    }

    static ImageData adjustContrastCalledInJsi(ImageData image, int contrast) {
        return mapBytes(image, b -> (b - 128) * (100 + contrast) / 100 + 128);
    }

    /** Inverts every byte. */
    static ImageData filterImageCalledInJsi(ImageData image, int filterType) {
        return mapBytes(image, b -> 255 - b);
    }

    /** Weighted sum of the first three bytes of each pixel; images of fewer bytes per pixel are copied. */
    static ImageData convertToGrayCalledInJsi(ImageData image, float rWeight, float gWeight, float bWeight) {
        if (!hasBytes(image)) {
            return null;
        }
        int bpp = bytesPerPixel(image);
        if (bpp < 3) {
            return image.copy();
        }
        byte[] gray = new byte[image.width * image.height];
        for (int y = 0; y < image.height; y++) {
            for (int x = 0; x < image.width; x++) {
                int at = y * image.stride + x * bpp;
                if (at + 2 >= image.bytes.length) {
                    continue;
                }
                float v = rWeight * (image.bytes[at] & 0xff) + gWeight * (image.bytes[at + 1] & 0xff)
                        + bWeight * (image.bytes[at + 2] & 0xff);
                gray[y * image.width + x] = (byte) clamp(Math.round(v));
            }
        }
        return new ImageData(gray, image.width, image.height, image.width, image.format, image.orientation, null);
    }

    static ImageData convertToBinaryGlobalCalledInJsi(ImageData image, int threshold, boolean invert) {
        int t = threshold < 0 ? 128 : threshold;
        return mapBytes(image, b -> (b >= t) != invert ? 255 : 0);
    }

    /** Thresholds at 128 minus the compensation; the block size is not used. */
    static ImageData convertToBinaryLocalCalledInJsi(ImageData image, int blockSize, int compensation,
            boolean invert) {
        int t = 128 - compensation;
        return mapBytes(image, b -> (b >= t) != invert ? 255 : 0);
    }

    private static ImageData fromBytes(byte[] bytes) {
        return new ImageData(bytes, bytes.length, 1, bytes.length, 0, 0, null);
    }

    private static boolean hasBytes(ImageData image) {
        return image != null && image.bytes != null;
    }

    private static int bytesPerPixel(ImageData image) {
        return image.width > 0 ? Math.max(1, image.stride / image.width) : 1;
    }

    private static int clamp(int v) {
        return Math.max(0, Math.min(255, v));
    }

    private static ImageData mapBytes(ImageData image, IntUnaryOperator op) {
        if (!hasBytes(image)) {
            return null;
        }
        ImageData result = image.copy();
        for (int i = 0; i < result.bytes.length; i++) {
            result.bytes[i] = (byte) clamp(op.applyAsInt(result.bytes[i] & 0xff));
        }
        return result;
    }

    private static ImageData crop(ImageData image, int left, int top, int right, int bottom) {
        int bpp = bytesPerPixel(image);
        int x0 = Math.max(0, Math.min(left, right));
        int y0 = Math.max(0, Math.min(top, bottom));
        int x1 = Math.min(image.width, Math.max(left, right));
        int y1 = Math.min(image.height, Math.max(top, bottom));
        int w = Math.max(0, x1 - x0);
        int h = Math.max(0, y1 - y0);
        byte[] out = new byte[w * h * bpp];
        for (int y = 0; y < h; y++) {
            int from = (y0 + y) * image.stride + x0 * bpp;
            int n = Math.max(0, Math.min(w * bpp, image.bytes.length - from));
            System.arraycopy(image.bytes, from, out, y * w * bpp, n);
        }
        return new ImageData(out, w, h, w * bpp, image.format, image.orientation, null);
    }
}
