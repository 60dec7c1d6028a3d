package com.norvantic.lmr;

import android.graphics.Matrix;
import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.EnumErrorCode;
import com.norvantic.core.basic_structures.EnumImagePixelFormat;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.core.imaging.Homography;
import com.norvantic.core.imaging.ImageOps;
import com.norvantic.core.imaging.Pixels;
import com.norvantic.pgs.DeskewedImageResultItem;
import com.norvantic.pgs.DetectedQuadResultItem;
import com.norvantic.pgs.DocumentDetector;
import com.norvantic.pgs.DocumentEnhancer;
import com.norvantic.pgs.EnhancedImageResultItem;
import com.norvantic.sym.BarcodeScanner;
import com.norvantic.sym.EnumBarcodeFormat;
import java.util.ArrayList;
import java.util.List;

/**
 * Runs a capture template on an image.
 *
 * <table>
 * <tr><th>Template</th><th>Items</th></tr>
 * <tr><td>{@code ReadBarcodes_Default} (also "" and null)</td><td>every barcode of every format</td></tr>
 * <tr><td>{@code ReadSingleBarcode}</td><td>the first barcode found</td></tr>
 * <tr><td>{@code ReadBarcodes:F1,F2,...}, {@code ReadSingleBarcode:F1,...}</td><td>the same, of the named formats
 *     only: names of {@link EnumBarcodeFormat} ("QR_CODE", "EAN_13", ..., "ONED", "ALL"; any case)</td></tr>
 * <tr><td>{@code ReadBarcodes_SpeedFirst} (also {@code ReadBarcodes_SpeedFirst:F1,...})</td><td>every barcode, in
 *     one quick search: without looking again for light codes on dark, for linear codes at a slant or on a
 *     smoothed plane (see {@link BarcodeScanner#read(long, boolean, boolean, String)}); the other barcode templates
 *     do all of that</td></tr>
 * <tr><td>{@code DetectDocumentBoundaries_Default}</td><td>the page's quadrilateral (a detected-quad item), see
 *     {@link DocumentDetector}</td></tr>
 * <tr><td>{@code NormalizeDocument_Default}</td><td>the detected quad, the page deskewed to a rectangle (a deskewed
 *     item) and that image in gray (an enhanced item)</td></tr>
 * <tr><td>{@code NormalizeDocument_Binary}</td><td>the same, the enhanced image binarized by a local threshold</td></tr>
 * </table>
 *
 * Another name gives a result with {@link EnumErrorCode#EC_TEMPLATE_NAME_INVALID}. An image without anything to
 * report gives a result without items.
 */
public final class CaptureEngine {
    static final String TASK_BARCODE = "barcode-reading-task";
    static final String TASK_DOCUMENT = "document-normalization-task";
    private static final int BINARY_BLOCK = 31;
    private static final int BINARY_COMPENSATION = 10;

    /** What a capture found, and the images that document templates produced. */
    public static final class Outcome {
        public final CapturedResult result;
        public final ImageData[] deskewed;
        public final ImageData[] enhanced;

        Outcome(CapturedResult result, ImageData[] deskewed, ImageData[] enhanced) {
            this.result = result;
            this.deskewed = deskewed;
            this.enhanced = enhanced;
        }
    }

    private CaptureEngine() {}

    /**
     * Captures from an image.
     *
     * @throws IllegalArgumentException for an inconsistent image (see {@link EnumImagePixelFormat#check})
     */
    public static Outcome capture(ImageData image, String template, String hashId) {
        EnumImagePixelFormat.check(image);
        String name = template == null || template.isEmpty() ? "ReadBarcodes_Default" : template;
        String base = name, formatList = null;
        int colon = name.indexOf(':');
        if (colon >= 0) {
            base = name.substring(0, colon);
            formatList = name.substring(colon + 1);
        }
        switch (base) {
            case "ReadBarcodes_Default":
            case "ReadBarcodes_SpeedFirst":
            case "ReadBarcodes":
            case "ReadSingleBarcode": {
                long formats = EnumBarcodeFormat.BF_ALL;
                if (formatList != null) {
                    try {
                        formats = 0;
                        for (String part : formatList.split(",")) {
                            formats |= EnumBarcodeFormat.parse(part);
                        }
                    } catch (IllegalArgumentException e) {
                        return failure(hashId, EnumErrorCode.EC_TEMPLATE_NAME_INVALID,
                                "template \"" + name + "\": " + e.getMessage());
                    }
                } else if (base.equals("ReadBarcodes")) {
                    break;
                }
                byte[] luma = Pixels.luminance(image);
                List<CapturedResultItem> items = new ArrayList<>(new BarcodeScanner(luma, image.width, image.height)
                        .read(formats, base.equals("ReadSingleBarcode"), !base.equals("ReadBarcodes_SpeedFirst"),
                                TASK_BARCODE));
                return new Outcome(result(hashId, items), null, null);
            }
            case "DetectDocumentBoundaries_Default":
            case "NormalizeDocument_Default":
            case "NormalizeDocument_Binary":
                if (formatList == null) {
                    return document(image, base, hashId);
                }
                break;
            default:
                break;
        }
        return failure(hashId, EnumErrorCode.EC_TEMPLATE_NAME_INVALID, "unknown template \"" + name
                + "\" (ReadBarcodes_Default, ReadBarcodes_SpeedFirst, ReadSingleBarcode, ReadBarcodes:FORMAT,..., "
                + "DetectDocumentBoundaries_Default, NormalizeDocument_Default, NormalizeDocument_Binary)");
    }

    /** A result that reports a failure and has no items. */
    public static Outcome failure(String hashId, int errorCode, String message) {
        return new Outcome(new CapturedResult(hashId, errorCode, message, null, new CapturedResultItem[0]), null,
                null);
    }

    private static Outcome document(ImageData image, String template, String hashId) {
        DocumentDetector.Page page = DocumentDetector.detect(Pixels.luminance(image), image.width, image.height);
        List<CapturedResultItem> items = new ArrayList<>();
        if (page == null) {
            return new Outcome(result(hashId, items), null, null);
        }
        items.add(new DetectedQuadResultItem(TASK_DOCUMENT, "roi-default")
                .setLocation(page.quad)
                .setConfidenceAsDocumentBoundary(page.confidence));
        if (template.startsWith("DetectDocumentBoundaries")) {
            return new Outcome(result(hashId, items), null, null);
        }
        ImageData deskewed = ImageOps.cropAndDeskew(image, page.quad, 0, 0, 0);
        ImageData enhanced = template.endsWith("_Binary")
                ? ImageOps.binaryLocal(deskewed, BINARY_BLOCK, BINARY_COMPENSATION, false)
                : DocumentEnhancer.enhance(deskewed);
        Matrix toLocal = originalToLocal(page.quad, deskewed.width, deskewed.height);
        items.add(new DeskewedImageResultItem(TASK_DOCUMENT, "roi-default")
                .setSourceDeskewQuad(page.quad)
                .setImageData(deskewed)
                .setOriginalToLocalMatrix(toLocal));
        items.add(new EnhancedImageResultItem(TASK_DOCUMENT, "roi-default")
                .setImageData(enhanced)
                .setOriginalToLocalMatrix(toLocal));
        return new Outcome(result(hashId, items), new ImageData[] {deskewed.copy()}, new ImageData[] {enhanced.copy()});
    }

    /** The perspective transform from original-image coordinates to the deskewed image's. */
    static Matrix originalToLocal(Quadrilateral quad, int width, int height) {
        double[] q = new double[8];
        for (int i = 0; i < 4; i++) {
            q[2 * i] = quad.points[i].x;
            q[2 * i + 1] = quad.points[i].y;
        }
        double[] localToOriginal = Homography.multiply(Homography.squareToQuad(q),
                new double[] {1.0 / width, 0, 0, 0, 1.0 / height, 0, 0, 0, 1});
        double[] m = Homography.invert(localToOriginal);
        float[] values = new float[9];
        for (int i = 0; i < 9; i++) {
            values[i] = (float) (m[i] / m[8]);
        }
        Matrix matrix = new Matrix();
        matrix.setValues(values);
        return matrix;
    }

    private static CapturedResult result(String hashId, List<CapturedResultItem> items) {
        return new CapturedResult(hashId, EnumErrorCode.EC_OK, null, null, items.toArray(new CapturedResultItem[0]));
    }
}
