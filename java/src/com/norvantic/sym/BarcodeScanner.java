package com.norvantic.sym;

import android.graphics.Point;
import com.google.zxing.BarcodeFormat;
import com.google.zxing.BinaryBitmap;
import com.google.zxing.DecodeHintType;
import com.google.zxing.Reader;
import com.google.zxing.ReaderException;
import com.google.zxing.Result;
import com.google.zxing.ResultMetadataType;
import com.google.zxing.ResultPoint;
import com.google.zxing.common.DecoderResult;
import com.google.zxing.aztec.AztecReader;
import com.google.zxing.datamatrix.DataMatrixReader;
import com.google.zxing.multi.GenericMultipleBarcodeReader;
import com.google.zxing.multi.qrcode.QRCodeMultiReader;
import com.google.zxing.oned.MultiFormatOneDReader;
import com.google.zxing.pdf417.PDF417ResultMetadata;
import com.google.zxing.pdf417.decoder.PDF417ScanningDecoder;
import com.google.zxing.pdf417.detector.Detector;
import com.google.zxing.pdf417.detector.PDF417DetectorResult;
import com.google.zxing.qrcode.QRCodeReader;
import com.google.zxing.qrcode.detector.FinderPattern;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collection;
import java.util.EnumMap;
import java.util.EnumSet;
import java.util.List;
import java.util.Map;

/**
 * Reads barcodes from a luminance plane with ZXing and reports them as {@link BarcodeResultItem}s.
 *
 * <p>Each family of formats (QR, DataMatrix, Aztec, PDF417, linear) is read on its own over the whole plane; PDF417
 * also on the plane turned a quarter, so that upright ones are found too; DataMatrix and Aztec also in windows around
 * textured patches (their detectors look outward from the middle). Linear codes are read by zxing-cpp
 * ({@link ZxingCpp}), which looks along every row at every quarter turn without the cost of ZXing Java's linear
 * readers; the 2D families by ZXing, each window binarized once for all of them. QR codes that ZXing's
 * multiple-code reader misses are looked for with its single-code reader. A thorough read (every template but
 * "SpeedFirst") adds, for a family not found yet: on a grainy plane, the plane smoothed; for linear codes, crops
 * around each patch of parallel bars (turned upright, small ones enlarged; bars already upright or level in a window
 * of the plane), but none in a 2D code found, read by zxing-cpp and, where it finds nothing, by ZXing's own Code 39,
 * Codabar and Code 128 readers (they read some narrow or blurred bars that zxing-cpp does not); and while nothing at
 * all is found, the inverted plane (light codes on dark) and, on a plane that is not grainy, the plane sharpened
 * (PDF417 and linear codes, the crops around bars too). A plane of low contrast is read stretched. A code found twice
 * is reported once.
 *
 * <p>What ZXing's linear readers find is checked before it is reported: a linear code inside a 2D code found before
 * it is dropped, as is one without a quiet zone on both sides (along the scan line and, for bars at a slant to it,
 * across the bars); a code of a weakly checked format (ITF, UPC-E, Codabar, Code 39, DataBar) must read the same
 * again in a band of its bars away from the scan line.
 *
 * <p>Each item has:
 * <ul>
 * <li>text and bytes: the decoded text; the bytes are the code's byte segments where they hold the whole text
 *     (binary and other byte-mode content, exactly as encoded), otherwise the text in ISO-8859-1, or UTF-8 when
 *     it has characters above U+00FF;</li>
 * <li>location: the four corners in image coordinates, clockwise from the symbol's own top-left corner (for a
 *     mirrored QR code, anticlockwise), at any angle. QR corners come from the finder-pattern centres and the
 *     alignment pattern (a perspective mapping of the module grid; the module size alone for version 1);
 *     DataMatrix and Aztec corners are ZXing's; PDF417 corners ZXing's turned back for an upside-down code, with a
 *     side that ZXing did not see (a blurred stop pattern) found by walking the rows to their last bar; a linear
 *     code is the box of its bars: along the scan line from its first bar to its last, across it as far as the bars
 *     run (following bars at a slant), without an EAN/UPC add-on;</li>
 * <li>angle: the direction of the top edge, degrees clockwise from the x axis, 0 to 359;</li>
 * <li>module size: QR from its finder patterns, others the typical narrowest run of pixels along the code's
 *     middle line;</li>
 * <li>details: QR version, dimension, error-correction level (0 L, 1 M, 2 Q, 3 H), structured-append page and
 *     parity, first mode (1 numeric, 2 alphanumeric, 4 byte, 8 kanji) and codewords; PDF417 error-correction
 *     level; the check digit of EAN and UPC codes;</li>
 * <li>ECI: a QR code whose data starts with an ECI designator gets one segment over all its bytes.</li>
 * </ul>
 * Confidence is 100 (ZXing reports only codes whose error correction or check succeeded).
 *
 * <p>This class holds the search: which families are read in which planes, in what order, and by which reader.
 * The rest is in classes of their own: the image's levels ({@link ScanImage}), the planes read in ({@link Plane})
 * and the crops around bars ({@link BarCrops}); the corners ({@link CornerGeometry}); the checks on linear codes
 * ({@link LinearChecks}); the items ({@link ItemBuilder}).
 */
public final class BarcodeScanner {
    /**
     * Linear formats that ZXing's own readers read in some pictures where zxing-cpp does not (narrow or blurred bars):
     * looked for with them in crops around bars, which are small, where zxing-cpp finds nothing.
     */
    private static final EnumSet<BarcodeFormat> JAVA_ON_CROPS = EnumSet.of(BarcodeFormat.CODE_39,
            BarcodeFormat.CODABAR, BarcodeFormat.CODE_128);
    /** The linear formats (zxing-cpp reads them; ZXing Java some of them in crops around bars). */
    static final long LINEAR = EnumBarcodeFormat.BF_ONED | EnumBarcodeFormat.BF_DATABAR
            | EnumBarcodeFormat.BF_DATABAR_EXPANDED;

    private final ScanImage mImage;
    private final ItemBuilder mItems;

    /**
     * A scanner of a {@code width × height} luminance plane without padding (read stretched when it has low
     * contrast: see {@link ScanImage}).
     */
    public BarcodeScanner(byte[] luminance, int width, int height) {
        mImage = new ScanImage(luminance, width, height);
        mItems = new ItemBuilder(mImage);
    }

    /**
     * Every barcode of the formats; with {@code single}, the first only. With {@code thorough}, a family of formats
     * that the plane does not show is looked for again (see the class comment): in the inverted plane, on a smoothed
     * or sharpened plane, and linear codes at any angle, in turned crops around each patch of parallel bars.
     */
    public List<BarcodeResultItem> read(long formats, boolean single, boolean thorough, String taskName) {
        List<BarcodeResultItem> items = new ArrayList<>();
        if (mImage.width == 0 || mImage.height == 0) {
            return items;
        }
        Planes plain = new Planes(new Plane(mImage.luma, mImage.width, mImage.height, new float[] {1, 0, 0, 0, 1, 0}));
        Planes smooth = null, sharp = null;
        for (Family family : Family.values()) {
            EnumSet<BarcodeFormat> wanted = EnumBarcodeFormat.toZxing(formats & family.formats);
            if (wanted.isEmpty()) {
                continue;
            }
            Map<DecodeHintType, Object> hints = new EnumMap<>(DecodeHintType.class);
            hints.put(DecodeHintType.TRY_HARDER, Boolean.TRUE);
            hints.put(DecodeHintType.POSSIBLE_FORMATS, wanted);
            // The inverted and sharpened planes are for pictures where nothing was found yet: one with codes
            // already read is neither light on dark nor too blurred.
            int before = items.size();
            read(family, plain, thorough && before == 0, hints, single, items, taskName);
            if (thorough && items.size() == before && mImage.noisy()) {
                // Grainy pictures: once more on the plane smoothed, where noise no longer breaks runs and edges.
                smooth = smooth == null ? new Planes(plain.upright.smoothed(false)) : smooth;
                read(family, smooth, before == 0, hints, single, items, taskName);
            } else if (thorough && items.isEmpty() && family.bars) {
                // PDF417 and linear codes blurred, their bars and rows run together: once more on the plane
                // sharpened (dark on light).
                sharp = sharp == null ? new Planes(plain.upright.smoothed(true)) : sharp;
                read(family, sharp, false, hints, single, items, taskName);
            }
            if (family == Family.LINEAR && thorough && items.size() == before) {
                for (Plane crop : new BarCrops(mImage).crops()) {
                    ResultPoint c = crop.toImage(crop.width / 2f, crop.height / 2f);
                    if (ItemBuilder.insideMatrixCode(items, new Point(Math.round(c.getX()), Math.round(c.getY())))) {
                        continue; // the modules of a 2D code found: a linear code there would not be reported
                    }
                    // Dark bars, light bars, and (a picture where nothing was found, not grainy) dark bars sharpened.
                    boolean sharpen = items.isEmpty() && !mImage.noisy();
                    for (int pass = 0; pass < (sharpen ? 3 : 2) && !(single && !items.isEmpty()); pass++) {
                        int found = items.size();
                        add(items, decode(family, pass == 2 ? crop.smoothed(true) : crop, pass == 1, hints, single),
                                taskName);
                        if (items.size() > found) {
                            break;
                        }
                    }
                }
            }
            if (single && !items.isEmpty()) {
                break;
            }
        }
        return single && items.size() > 1 ? items.subList(0, 1) : items;
    }

    /** A plane and, once asked for, the plane turned a quarter. */
    private static final class Planes {
        final Plane upright;
        private Plane mTurned;

        Planes(Plane upright) {
            this.upright = upright;
        }

        Plane turned() {
            if (mTurned == null) {
                mTurned = upright.turnedQuarter();
            }
            return mTurned;
        }
    }

    /**
     * Reads a family of codes in a plane, and (PDF417 and linear codes) in the plane turned a quarter; when it finds
     * none and the read is thorough, again in the inverted planes.
     */
    private void read(Family family, Planes planes, boolean thorough, Map<DecodeHintType, Object> hints,
            boolean single, List<BarcodeResultItem> items, String taskName) {
        int before = items.size();
        for (int pass = 0; pass < (thorough ? 2 : 1) && items.size() == before; pass++) {
            for (int turn = 0; turn < (family.turn ? 2 : 1) && !(single && !items.isEmpty()); turn++) {
                add(items, decode(family, turn == 0 ? planes.upright : planes.turned(), pass == 1, hints, single),
                        taskName);
            }
        }
    }

    private void add(List<BarcodeResultItem> items, List<Found> found, String taskName) {
        for (Found f : found) {
            mImage.inverted = f.inverted;
            BarcodeResultItem item = mItems.toItem(f.result, f.points, f.finderModules, taskName);
            mImage.inverted = false;
            if (item != null && !ItemBuilder.isDuplicate(items, item) && !ItemBuilder.insideMatrixCode(items, item)) {
                items.add(item);
            }
        }
    }

    /**
     * A result with its points in the image's coordinates, a QR code's finder module sizes (or null), and whether
     * it was found in the inverted plane.
     */
    private static final class Found {
        final Result result;
        final ResultPoint[] points;
        final float[] finderModules;
        final boolean inverted;

        Found(Result result, ResultPoint[] points, float[] finderModules, boolean inverted) {
            this.result = result;
            this.points = points;
            this.finderModules = finderModules;
            this.inverted = inverted;
        }
    }

    /** Formats read together, by one ZXing reader. */
    private enum Family {
        QR(EnumBarcodeFormat.BF_QR_CODE, false, false),
        DATAMATRIX(EnumBarcodeFormat.BF_DATAMATRIX, false, false),
        AZTEC(EnumBarcodeFormat.BF_AZTEC, false, false),
        PDF417(EnumBarcodeFormat.BF_PDF417, true, true),
        LINEAR(BarcodeScanner.LINEAR, false, true); // zxing-cpp reads them at every quarter turn itself

        final long formats;
        /** Read in the plane turned a quarter too: the reader looks along rows only. */
        final boolean turn;
        /** Bars and rows that blur together: read on a sharpened plane too. */
        final boolean bars;

        Family(long formats, boolean turn, boolean bars) {
            this.formats = formats;
            this.turn = turn;
            this.bars = bars;
        }
    }

    /** The codes of a family in a plane (inverted: light on dark), with their points in the image. */
    private static List<Found> decode(Family family, Plane plane, boolean inverted, Map<DecodeHintType, Object> hints,
            boolean single) {
        List<Found> found = new ArrayList<>();
        List<int[]> windows = new ArrayList<>();
        windows.add(plane.whole);
        if (family == Family.DATAMATRIX || family == Family.AZTEC) {
            // These detectors look outward from the middle of what they are given: look again in a window around
            // each textured patch of the plane, so that codes away from the middle are found too.
            windows.addAll(plane.textured());
        }
        for (int[] window : windows) {
            if (single && !found.isEmpty()) {
                break;
            }
            for (Result r : decode(family, plane, window, inverted, hints, single)) {
                ResultPoint[] points = r.getResultPoints();
                float[] finderModules = finderModuleSizes(points);
                if (points != null) {
                    points = points.clone();
                    for (int i = 0; i < points.length; i++) {
                        if (points[i] != null) {
                            points[i] = plane.toImage(points[i].getX() + window[0], points[i].getY() + window[1]);
                        }
                    }
                }
                found.add(new Found(r, points, finderModules, inverted));
            }
        }
        return found;
    }

    /**
     * The codes of a family in a window {x, y, width, height} of a plane, with their points in the window. ZXing's
     * readers may throw more than ReaderExceptions on unusual bits (an index out of bounds in a detector): every
     * exception of theirs is "nothing found here".
     */
    private static List<Result> decode(Family family, Plane plane, int[] window, boolean inverted,
            Map<DecodeHintType, Object> hints, boolean single) {
        BinaryBitmap bitmap;
        try {
            if (family == Family.LINEAR) { // always the whole plane
                List<Result> found = ZxingCpp.readLinear(inverted ? invertedCopy(plane.luma) : plane.luma,
                        plane.width, plane.height, formatsOf(hints), single);
                EnumSet<BarcodeFormat> java = formatsOf(hints);
                java.retainAll(JAVA_ON_CROPS);
                if (!found.isEmpty() || !plane.crop || java.isEmpty()) {
                    return found;
                }
                Map<DecodeHintType, Object> javaHints = new EnumMap<>(hints);
                javaHints.put(DecodeHintType.POSSIBLE_FORMATS, java);
                bitmap = plane.bitmap(window, inverted);
                Reader reader = new MultiFormatOneDReader(javaHints);
                return single ? List.of(reader.decode(bitmap, javaHints))
                              : Arrays.asList(new GenericMultipleBarcodeReader(reader).decodeMultiple(bitmap,
                                      javaHints));
            }
            bitmap = plane.bitmap(window, inverted);
            Reader reader;
            switch (family) {
                case QR:
                    if (!single) { // finds every QR code of the image, keeping ZXing's finder patterns
                        try {
                            return Arrays.asList(new QRCodeMultiReader().decodeMultiple(bitmap, hints));
                        } catch (ReaderException e) {
                            // the multiple reader misses some codes that the single one decodes from the same bits
                        }
                    }
                    reader = new QRCodeReader();
                    break;
                case DATAMATRIX:
                    reader = new DataMatrixReader();
                    break;
                case AZTEC:
                    reader = new AztecReader();
                    break;
                case PDF417: {
                    // ZXing looks for upside-down PDF417 codes on its bits turned a half, and reports their points
                    // there: turn those back.
                    PDF417DetectorResult detected = Detector.detect(bitmap, hints, !single);
                    List<Result> found = pdf417Results(detected);
                    if (single && found.size() > 1) {
                        found = found.subList(0, 1);
                    }
                    boolean upsideDown = detected.getBits() != bitmap.getBlackMatrix();
                    return upsideDown ? turnedHalf(found, window[2], window[3]) : found;
                }
                default: // LINEAR, read above
                    return List.of();
            }
            if (single) {
                return List.of(reader.decode(bitmap, hints));
            }
            return Arrays.asList(new GenericMultipleBarcodeReader(reader).decodeMultiple(bitmap, hints));
        } catch (ReaderException | RuntimeException e) { // NotFoundException: no code in this pass
            return List.of();
        }
    }

    /**
     * The codes at the places ZXing's PDF417 detector found, decoded as its PDF417Reader decodes them (which would
     * detect them again); like it, nothing when one of them does not decode.
     */
    private static List<Result> pdf417Results(PDF417DetectorResult detected) throws ReaderException {
        List<Result> results = new ArrayList<>();
        for (ResultPoint[] p : detected.getPoints()) {
            DecoderResult decoded = PDF417ScanningDecoder.decode(detected.getBits(), p[4], p[5], p[6], p[7],
                    codewordWidth(p, false), codewordWidth(p, true));
            Result result = new Result(decoded.getText(), decoded.getRawBytes(), p, BarcodeFormat.PDF_417);
            result.putMetadata(ResultMetadataType.ERROR_CORRECTION_LEVEL, decoded.getECLevel());
            if (decoded.getOther() instanceof PDF417ResultMetadata) {
                result.putMetadata(ResultMetadataType.PDF417_EXTRA_METADATA, decoded.getOther());
            }
            results.add(result);
        }
        return results;
    }

    /**
     * The narrowest or widest codeword in pixels that the detector's points allow: the start pattern's width and the
     * stop pattern's (18 modules to a codeword's 17) on the first and last rows, the points that are there.
     */
    private static int codewordWidth(ResultPoint[] p, boolean widest) {
        int[][] pairs = {{0, 4}, {6, 2}, {1, 5}, {7, 3}};
        int best = widest ? 0 : Integer.MAX_VALUE;
        for (int k = 0; k < 4; k++) {
            ResultPoint a = p[pairs[k][0]], b = p[pairs[k][1]];
            int width = a == null || b == null ? (widest ? 0 : Integer.MAX_VALUE) : (int) Math.abs(a.getX() - b.getX());
            if (k % 2 == 1) {
                width = width * 17 / 18; // int arithmetic, as ZXing's own (Integer.MAX_VALUE * 17 wraps)
            }
            best = widest ? Math.max(best, width) : Math.min(best, width);
        }
        return best;
    }

    private static byte[] invertedCopy(byte[] plane) {
        byte[] out = new byte[plane.length];
        for (int i = 0; i < plane.length; i++) {
            out[i] = (byte) ~plane[i];
        }
        return out;
    }

    private static EnumSet<BarcodeFormat> formatsOf(Map<DecodeHintType, Object> hints) {
        EnumSet<BarcodeFormat> formats = EnumSet.noneOf(BarcodeFormat.class);
        Object possible = hints.get(DecodeHintType.POSSIBLE_FORMATS);
        if (possible instanceof Collection<?>) {
            for (Object f : (Collection<?>) possible) {
                formats.add((BarcodeFormat) f);
            }
        }
        return formats;
    }

    /** Results with their points turned a half about the centre of a {@code w × h} bitmap. */
    private static List<Result> turnedHalf(List<Result> results, int w, int h) {
        for (Result r : results) {
            ResultPoint[] points = r.getResultPoints();
            for (int i = 0; points != null && i < points.length; i++) {
                if (points[i] != null) {
                    points[i] = new ResultPoint(w - 1 - points[i].getX(), h - 1 - points[i].getY());
                }
            }
        }
        return results;
    }

    /** The module sizes of a QR code's three finder patterns, or null for other results. */
    private static float[] finderModuleSizes(ResultPoint[] points) {
        if (points == null || points.length < 3) {
            return null;
        }
        float[] sizes = new float[3];
        for (int i = 0; i < 3; i++) {
            if (!(points[i] instanceof FinderPattern)) {
                return null;
            }
            sizes[i] = ((FinderPattern) points[i]).getEstimatedModuleSize();
        }
        return sizes;
    }

}
