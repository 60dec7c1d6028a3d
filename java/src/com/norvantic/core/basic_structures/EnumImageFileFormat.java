package com.norvantic.core.basic_structures;

import java.util.Locale;

/**
 * Image file formats by code, for encoding to memory; files are encoded by their extension (".png", ".jpg" or
 * ".jpeg", ".bmp", ".gif", any case). Decoding recognises the format from the bytes.
 *
 * <table>
 * <tr><th>Code</th><th>Name</th><th>Extensions</th><th>Holds</th></tr>
 * <tr><td>0</td><td>{@code IFF_PNG}</td><td>png</td><td>gray, RGB or RGBA, lossless</td></tr>
 * <tr><td>1</td><td>{@code IFF_JPEG}</td><td>jpg, jpeg</td><td>gray or RGB (alpha dropped), lossy, quality 0.9</td></tr>
 * <tr><td>2</td><td>{@code IFF_BMP}</td><td>bmp</td><td>gray or RGB (alpha dropped), lossless</td></tr>
 * <tr><td>3</td><td>{@code IFF_GIF}</td><td>gif</td><td>a palette of at most 256 colours</td></tr>
 * </table>
 */
public final class EnumImageFileFormat {
    public static final int IFF_PNG = 0;
    public static final int IFF_JPEG = 1;
    public static final int IFF_BMP = 2;
    public static final int IFF_GIF = 3;

    private static final String[] IMAGEIO_NAMES = {"png", "jpeg", "bmp", "gif"};

    private EnumImageFileFormat() {}

    /** The Java ImageIO format name of a code. */
    public static String imageIoName(int fileFormat) {
        if (fileFormat < 0 || fileFormat >= IMAGEIO_NAMES.length) {
            throw new IllegalArgumentException("unknown image file format " + fileFormat
                    + " (0 PNG, 1 JPEG, 2 BMP, 3 GIF)");
        }
        return IMAGEIO_NAMES[fileFormat];
    }

    /** The code of a file name's extension. */
    public static int fromFileName(String fileName) {
        String name = fileName.toLowerCase(Locale.ROOT);
        int dot = name.lastIndexOf('.');
        String ext = dot < 0 || name.indexOf('/', dot) >= 0 ? "" : name.substring(dot + 1);
        switch (ext) {
            case "png":
                return IFF_PNG;
            case "jpg":
            case "jpeg":
                return IFF_JPEG;
            case "bmp":
                return IFF_BMP;
            case "gif":
                return IFF_GIF;
            default:
                throw new IllegalArgumentException("cannot tell the image file format of \"" + fileName
                        + "\" (extension .png, .jpg, .jpeg, .bmp or .gif)");
        }
    }
}
