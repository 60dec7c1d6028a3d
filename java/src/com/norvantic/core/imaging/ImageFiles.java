package com.norvantic.core.imaging;

import com.norvantic.core.basic_structures.EnumImageFileFormat;
import com.norvantic.core.basic_structures.ImageData;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Iterator;
import java.util.List;
import javax.imageio.IIOException;
import javax.imageio.IIOImage;
import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.ImageWriteParam;
import javax.imageio.ImageWriter;
import javax.imageio.stream.ImageInputStream;
import javax.imageio.stream.ImageOutputStream;

/**
 * Image files through Java ImageIO: PNG, JPEG, BMP and GIF (see {@link EnumImageFileFormat}). A decoded image is
 * {@code IPF_GRAYSCALED} for 8-bit gray files, {@code IPF_RGBA_8888} for files with alpha (or transparency) and
 * {@code IPF_RGB_888} otherwise, always with the smallest stride.
 */
public final class ImageFiles {
    private static final float JPEG_QUALITY = 0.9f;

    private ImageFiles() {}

    /**
     * Decodes a file.
     *
     * @throws IOException when the file cannot be read ({@link NoSuchFileException} when it does not exist) or holds
     *     no image of a known format
     */
    public static ImageData read(Path path) throws IOException {
        return decode(Files.readAllBytes(path), path.toString());
    }

    /**
     * Decodes encoded bytes; {@code what} names them in the error. Truncated JPEG and PNG data is refused before
     * decoding ({@link EncodedImageCheck}), and so is data the decoder warns about, but for stray bytes between JPEG
     * segments, which decoders skip: an image of which only a part could be read is an error, never an image.
     */
    public static ImageData decode(byte[] bytes, String what) throws IOException {
        String damage = EncodedImageCheck.damage(bytes);
        if (damage != null) {
            throw new IOException(what + ": " + damage);
        }
        BufferedImage image;
        try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(bytes))) {
            Iterator<ImageReader> readers = ImageIO.getImageReaders(in);
            if (!readers.hasNext()) {
                throw new IOException(what + ": not an image of a known format (PNG, JPEG, BMP, GIF)");
            }
            image = read(readers.next(), in, what);
        }
        return Pixels.fromBufferedImage(image);
    }

    private static BufferedImage read(ImageReader reader, ImageInputStream in, String what) throws IOException {
        List<String> warnings = new ArrayList<>();
        reader.addIIOReadWarningListener((source, warning) -> {
            if (!warning.contains("extraneous bytes")) {
                warnings.add(warning);
            }
        });
        try {
            reader.setInput(in, true, true);
            BufferedImage image = reader.read(0);
            if (!warnings.isEmpty()) {
                throw new IOException(what + ": damaged " + reader.getFormatName() + " data ("
                        + String.join("; ", warnings) + ")");
            }
            return image;
        } catch (RuntimeException | IIOException e) {
            throw new IOException(what + ": corrupt image data (" + e.getMessage() + ")", e);
        } finally {
            reader.dispose();
        }
    }

    /** Encodes the image in a file format of {@link EnumImageFileFormat}. */
    public static byte[] encode(ImageData image, int fileFormat) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try {
            write(image, fileFormat, out);
        } catch (IOException e) {
            throw new IllegalStateException("encoding failed: " + e.getMessage(), e);
        }
        return out.toByteArray();
    }

    /**
     * Saves the image in the format of the file's extension.
     *
     * @throws IllegalArgumentException for an unknown extension or an inconsistent image
     * @throws FileAlreadyExistsException when the file exists and {@code overwrite} is false
     */
    public static void save(ImageData image, Path path, boolean overwrite) throws IOException {
        int fileFormat = EnumImageFileFormat.fromFileName(path.getFileName() == null ? "" : path.toString());
        byte[] bytes = encode(image, fileFormat);
        if (overwrite) {
            Files.write(path, bytes);
        } else {
            Files.write(path, bytes, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE);
        }
    }

    private static void write(ImageData image, int fileFormat, OutputStream out) throws IOException {
        String name = EnumImageFileFormat.imageIoName(fileFormat);
        BufferedImage picture = Pixels.toBufferedImage(image);
        // JPEG and BMP hold no alpha; GIF gets opaque RGB too, which its writer turns into a palette.
        boolean opaque = fileFormat == EnumImageFileFormat.IFF_GIF
                ? picture.getType() != BufferedImage.TYPE_INT_RGB
                : fileFormat != EnumImageFileFormat.IFF_PNG && picture.getColorModel().hasAlpha();
        if (opaque) {
            BufferedImage rgb = new BufferedImage(picture.getWidth(), picture.getHeight(), BufferedImage.TYPE_INT_RGB);
            rgb.getGraphics().drawImage(picture, 0, 0, null);
            picture = rgb;
        }
        ImageWriter writer = ImageIO.getImageWritersByFormatName(name).next();
        try (ImageOutputStream stream = ImageIO.createImageOutputStream(out)) {
            writer.setOutput(stream);
            ImageWriteParam param = writer.getDefaultWriteParam();
            if (fileFormat == EnumImageFileFormat.IFF_JPEG) {
                param.setCompressionMode(ImageWriteParam.MODE_EXPLICIT);
                param.setCompressionQuality(JPEG_QUALITY);
            }
            writer.write(null, new IIOImage(picture, null, null), param);
        } finally {
            writer.dispose();
        }
    }
}
