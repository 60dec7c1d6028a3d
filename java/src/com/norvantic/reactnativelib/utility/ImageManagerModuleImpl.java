package com.norvantic.reactnativelib.utility;

import com.norvantic.core.basic_structures.EnumFilterType;
import com.norvantic.core.basic_structures.EnumImageFileFormat;
import com.norvantic.core.basic_structures.EnumImagePixelFormat;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.NVRect;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.core.imaging.ImageFiles;
import com.norvantic.core.imaging.ImageOps;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Path;

/**
 * The image manager module: image files and encoded bytes ({@link ImageFiles}, {@link EnumImageFileFormat}) and
 * image processing ({@link ImageOps}) on images of every {@link EnumImagePixelFormat}. Bad arguments and
 * inconsistent images raise an {@link IllegalArgumentException}; a file that cannot be read or written raises an
 * {@link UncheckedIOException} naming it. Brightness and contrast take -100 to 100; filters are the codes of
 * {@link EnumFilterType}.
 */
public class ImageManagerModuleImpl {
    static {
        System.loadLibrary("rn_zel");
    }

    public ImageManagerModuleImpl() {}

    public native void nativeInstall(long runtime);

    /** Encodes by the file's extension; with {@code overwrite} false an existing file raises. */
    public void saveToFileCalledInJsi(ImageData image, String path, boolean overwrite) {
        try {
            ImageFiles.save(image, Path.of(path), overwrite);
        } catch (java.nio.file.FileAlreadyExistsException e) {
            throw new UncheckedIOException("file exists and overwrite is false: " + path, e);
        } catch (IOException e) {
            throw new UncheckedIOException("cannot write " + path + ": " + e, e);
        }
    }

    public ImageData readFromFileCalledInJsi(String path) {
        try {
            return ImageFiles.read(Path.of(path));
        } catch (java.nio.file.NoSuchFileException e) {
            throw new UncheckedIOException("no such file: " + path, e);
        } catch (IOException e) {
            throw new UncheckedIOException(e.getMessage(), e);
        }
    }

    public ImageData readFromMemoryCalledInJsi(byte[] fileBytes) {
        try {
            return ImageFiles.decode(fileBytes == null ? new byte[0] : fileBytes, "image bytes");
        } catch (IOException e) {
            throw new UncheckedIOException(e.getMessage(), e);
        }
    }

    /** Encodes in a format of {@link EnumImageFileFormat} (0 PNG, 1 JPEG, 2 BMP, 3 GIF). */
    public byte[] saveToMemoryCalledInJsi(ImageData image, int fileFormat) {
        return ImageFiles.encode(image, fileFormat);
    }

    public ImageData drawOnImageCalledInJsi(ImageData image, Quadrilateral[] quads, int color, int thickness) {
        return ImageOps.drawQuads(image, quads, color, thickness);
    }

    public ImageData cropImageCalledInJsi(ImageData image, NVRect rect) {
        return ImageOps.crop(image, rect);
    }

    public ImageData cropAndDeskewImageCalledInJsi(ImageData image, Quadrilateral quad, int dstWidth, int dstHeight,
            int padding) {
        return ImageOps.cropAndDeskew(image, quad, dstWidth, dstHeight, padding);
    }

    public ImageData adjustBrightnessCalledInJsi(ImageData image, int brightness) {
        return ImageOps.adjustBrightness(image, brightness);
    }

    public ImageData adjustContrastCalledInJsi(ImageData image, int contrast) {
        return ImageOps.adjustContrast(image, contrast);
    }

    public ImageData filterImageCalledInJsi(ImageData image, int filterType) {
        return ImageOps.filter(image, filterType);
    }

    public ImageData convertToGrayCalledInJsi(ImageData image, float rWeight, float gWeight, float bWeight) {
        return ImageOps.toGray(image, rWeight, gWeight, bWeight);
    }

    /** A negative threshold picks one by Otsu's method. */
    public ImageData convertToBinaryGlobalCalledInJsi(ImageData image, int threshold, boolean invert) {
        return ImageOps.binaryGlobal(image, threshold, invert);
    }

    public ImageData convertToBinaryLocalCalledInJsi(ImageData image, int blockSize, int compensation,
            boolean invert) {
        return ImageOps.binaryLocal(image, blockSize, compensation, invert);
    }
}
