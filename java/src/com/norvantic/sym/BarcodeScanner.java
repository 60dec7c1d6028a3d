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
import java.util.function.UnaryOperator;

/**
 * Reads barcodes from a luminance plane with ZXing and reports them as {@link BarcodeResultItem}s.
 *
 * <p>zxing-cpp ({@link ZxingCpp}) finds the codes: every format at once over the whole plane, along every row at every
 * quarter turn, many times faster than ZXing Java (a quick read, "SpeedFirst": with its fastest options, then linear
 * codes along bands of 4 rows and columns, about 96 each way); DataMatrix and Aztec codes it does not find there are
 * looked for in windows around textured patches (one of its detectors looks outward from the middle of what it is
 * given). A linear code is taken as zxing-cpp read it. A 2D code, also one whose bits zxing-cpp found but could not
 * decode, is decoded by ZXing in a window around it, which gives the details and corners below (PDF417 in the window
 * turned a quarter too; DataMatrix and Aztec in windows around its textured patches too; QR codes that ZXing's
 * multiple-code reader misses with its single-code reader); where ZXing does not decode it there, in the whole plane.
 * A plane of low contrast is read as it is, then, while nothing is found, stretched.
 *
 * <p>A thorough read (every template but "SpeedFirst") adds, while nothing at all is found: the inverted plane (light
 * codes on dark); crops around each patch of parallel bars (turned upright, small ones enlarged; bars already upright
 * or level in a window of the plane), read by zxing-cpp and, where it finds nothing that passes the checks below, by
 * ZXing's own Code 39, Codabar and Code 128 readers (they read some narrow or blurred bars that zxing-cpp does not);
 * DataMatrix and Aztec codes in windows around dense, square patches enlarged twice (small modules); then, on a plane
 * that is not grainy, the plane sharpened (PDF417 and linear codes). On a grainy plane it adds the plane smoothed, for
 * every family not found yet. The inverted, sharpened and smoothed planes are read only in the boxes around the
 * textured patches, where codes can be, up to half the plane. A code found twice is reported once.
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
     * Every barcode of the formats; with {@code single}, the first only. With {@code thorough}, a picture where
     * nothing is found is looked at again (see the class comment): linear codes at any angle, in turned crops around
     * each patch of parallel bars; the inverted plane; a smoothed or sharpened plane.
     */
    public List<BarcodeResultItem> read(long formats, boolean single, boolean thorough, String taskName) {
        List<BarcodeResultItem> items = new ArrayList<>();
        if (mImage.width == 0 || mImage.height == 0) {
            return items;
        }
        Search search = new Search(formats, single, thorough, taskName, items);
        float[] identity = {1, 0, 0, 0, 1, 0};
        Plane plain = new Plane(mImage.luma, mImage.width, mImage.height, identity);
        // zxing-cpp binarizes a plane of low contrast well as it is (and spends much longer on its noise stretched).
        boolean stretched = mImage.luma != mImage.unstretched;
        search.first(stretched ? new Plane(mImage.unstretched, mImage.width, mImage.height, identity) : plain);
        if (stretched && items.isEmpty()) {
            search.first(plain);
        }
        if (!thorough) {
            return single && items.size() > 1 ? items.subList(0, 1) : items;
        }
        // The passes below read only where codes can be: the boxes around textured patches, up to half the plane.
        if (items.isEmpty()) {
            // Light codes on dark; codes at a slant are the crops' (zxing-cpp's "try harder" adds little here).
            search.readRegions(plain, p -> p, true, search.families, ZxingCpp.TRY_ROTATE | ZxingCpp.RETURN_ERRORS);
        }
        if (items.isEmpty() && (search.families & Family.LINEAR.bit()) != 0) {
            search.readBarCrops();
        }
        if (items.isEmpty()) {
            search.readEnlarged(plain);
        }
        if (mImage.noisy()) {
            // Grainy pictures: once more smoothed, where noise no longer breaks runs and edges (zxing-cpp's "try
            // harder" reads nothing more here, and costs an eighth of a frame's time).
            search.readRegions(plain, p -> p.smoothed(false), false, search.notFound(),
                    ZxingCpp.TRY_ROTATE | ZxingCpp.RETURN_ERRORS);
        } else if (items.isEmpty()) {
            // PDF417 and linear codes blurred, their bars and rows run together: once more sharpened.
            search.readRegions(plain, p -> p.smoothed(true), false, search.families & Family.BARS,
                    Search.ALL_OPTIONS);
        }
        return single && items.size() > 1 ? items.subList(0, 1) : items;
    }

    /**
     * One read: what is asked for, and what has been found. Sets of families are masks of their {@link Family#bit}s
     * (an app's minifier may strip what EnumSet needs of an enum).
     */
    private final class Search {
        /** zxing-cpp's options for a whole plane: every row, every quarter turn, and codes found but not decoded. */
        static final int ALL_OPTIONS = ZxingCpp.TRY_HARDER | ZxingCpp.TRY_ROTATE | ZxingCpp.RETURN_ERRORS;
        /** The rows and columns averaged into one line of a quick read's linear codes. */
        static final int QUICK_BAND = 4;

        final int families;
        int found;
        final boolean single;
        final boolean thorough;
        final String taskName;
        final List<BarcodeResultItem> items;
        /** ZXing's hints for each family asked for, by ordinal (null for the others). */
        private final List<Map<DecodeHintType, Object>> mHints = new ArrayList<>();

        Search(long formats, boolean single, boolean thorough, String taskName, List<BarcodeResultItem> items) {
            this.single = single;
            this.thorough = thorough;
            this.taskName = taskName;
            this.items = items;
            int asked = 0;
            for (Family family : Family.values()) {
                mHints.add(null);
                EnumSet<BarcodeFormat> wanted = EnumBarcodeFormat.toZxing(formats & family.formats);
                if (!wanted.isEmpty()) {
                    Map<DecodeHintType, Object> hints = new EnumMap<>(DecodeHintType.class);
                    hints.put(DecodeHintType.TRY_HARDER, Boolean.TRUE);
                    hints.put(DecodeHintType.POSSIBLE_FORMATS, wanted);
                    mHints.set(family.ordinal(), hints);
                    asked |= family.bit();
                }
            }
            families = asked;
        }

        /**
         * The first read of a plane: every family, with zxing-cpp's options for a whole plane; for a quick read
         * (not thorough) with its fastest options, and linear codes once more with "try harder" along every band of
         * {@value #QUICK_BAND} rows and columns, which reads most of what every row and column does at a fraction of
         * its cost.
         */
        void first(Plane plane) {
            read(plane, false, families, thorough ? ALL_OPTIONS : ZxingCpp.RETURN_ERRORS);
            if (!thorough && (families & Family.LINEAR.bit()) != 0) {
                readWhole(plane, false, Family.LINEAR.bit(), ALL_OPTIONS, QUICK_BAND);
            }
        }

        int notFound() {
            return families & ~found;
        }

        boolean done() {
            return single && !items.isEmpty();
        }

        /**
         * The codes of some families in a plane made from each of the plane's {@link Plane#regions} (inverted: light
         * on dark), or, where they are as large as the plane, from the whole plane (see {@link #read}).
         */
        void readRegions(Plane plane, UnaryOperator<Plane> made, boolean inverted, int which, int options) {
            List<int[]> regions = plane.regions();
            if (regions == null) {
                read(made.apply(plane), inverted, which, options);
                return;
            }
            for (int[] box : regions) {
                readWhole(made.apply(plane.window(box)), inverted, which, options);
            }
        }

        /**
         * DataMatrix and Aztec codes of small modules (a few pixels each, at a slant): in the windows around the
         * plane's dense, square patches of up to an eighth of it, enlarged twice, where zxing-cpp and ZXing find the
         * finder patterns and bull's-eyes they miss at the plane's own size.
         */
        void readEnlarged(Plane plane) {
            int which = families & (Family.DATAMATRIX.bit() | Family.AZTEC.bit());
            for (int[] box : which == 0 ? List.<int[]>of() : plane.dense(true, 8)) {
                readWhole(plane.window(box).enlarged(), false, which, ZxingCpp.TRY_HARDER | ZxingCpp.RETURN_ERRORS);
            }
        }

        /**
         * The codes of some families that zxing-cpp finds in a plane (inverted: light on dark) with its options, and
         * DataMatrix and Aztec codes not found there in windows around the plane's textured patches. A 2D code is
         * decoded by ZXing in a window around it, which gives its details and corners (also one whose bits zxing-cpp
         * could not decode); a linear code is taken as zxing-cpp read it.
         */
        void read(Plane plane, boolean inverted, int which, int options) {
            readWhole(plane, inverted, which, options);
            // zxing-cpp's DataMatrix and Aztec detectors miss some codes of a large picture that they find in a
            // window around them (one of its detectors looks outward from the middle of what it is given).
            int inWindows = Family.IN_WINDOWS & which & ~found;
            // A quick read looks only around dense patches (a code's own; a rectangular DataMatrix code's too), and
            // without "try harder".
            List<int[]> windows = inWindows == 0 ? List.of() : thorough ? plane.textured() : plane.dense(false, 4);
            int windowOptions = (thorough ? ZxingCpp.TRY_HARDER : 0) | ZxingCpp.RETURN_ERRORS;
            for (int[] box : windows) {
                readWhole(plane.window(box), inverted, inWindows, windowOptions);
            }
        }

        private void readWhole(Plane plane, boolean inverted, int which, int options) {
            readWhole(plane, inverted, which, options, 1);
        }

        /** As {@link #readWhole(Plane, boolean, int, int)}, linear codes along bands of lines (see ZxingCpp). */
        private void readWhole(Plane plane, boolean inverted, int which, int options, int band) {
            EnumSet<BarcodeFormat> formats = EnumSet.noneOf(BarcodeFormat.class);
            for (Family f : Family.values()) {
                if ((which & f.bit()) != 0) {
                    formats.addAll(formatsOf(mHints.get(f.ordinal())));
                }
            }
            if (formats.isEmpty() || done()) {
                return;
            }
            List<ZxingCpp.Hit> hits = ZxingCpp.read(inverted ? invertedCopy(plane.luma) : plane.luma, plane.width,
                    plane.height, formats, options, band);
            for (Family family : Family.values()) {
                for (ZxingCpp.Hit hit : (which & family.bit()) != 0 ? hits : List.<ZxingCpp.Hit>of()) {
                    if (done() || Family.of(hit.format) != family || foundAlready(plane, family, hit)) {
                        continue;
                    }
                    int before = items.size();
                    if (family != Family.LINEAR) {
                        around(family, plane, hit, inverted);
                    } else if (hit.decoded) {
                        Result r = linearResult(hit);
                        add(items, List.of(new Found(r, plane.toImage(r.getResultPoints()), null, inverted)),
                                taskName);
                    }
                    if (items.size() > before) {
                        found |= family.bit();
                    }
                }
            }
        }

        /**
         * Whether a code that zxing-cpp found is one found before (read in another pass or window): a 2D code inside
         * a 2D code found, a linear code of the same text there. It is not decoded or checked again.
         */
        private boolean foundAlready(Plane plane, Family family, ZxingCpp.Hit hit) {
            ResultPoint middle = hit.centre(), c = plane.toImage(middle.getX(), middle.getY());
            Point centre = new Point(Math.round(c.getX()), Math.round(c.getY()));
            return family != Family.LINEAR ? ItemBuilder.insideMatrixCode(items, centre)
                    : hit.decoded && ItemBuilder.isDuplicate(items, EnumBarcodeFormat.fromZxing(hit.format),
                            hit.text, centre);
        }

        /**
         * A 2D code that zxing-cpp found, decoded by ZXing in a window around it: as it is, then (thorough) smoothed
         * on a grainy plane or sharpened, and, for one that zxing-cpp decoded, in the whole plane.
         */
        private void around(Family family, Plane plane, ZxingCpp.Hit hit, boolean inverted) {
            Planes window = new Planes(plane.window(hit.box(0.25f, plane.width, plane.height)));
            Map<DecodeHintType, Object> hints = mHints.get(family.ordinal());
            int before = items.size();
            BarcodeScanner.this.read(family, window, inverted, hints, single, items, taskName);
            if (items.size() == before && thorough) {
                Planes retouched = new Planes(window.upright.smoothed(!mImage.noisy()));
                BarcodeScanner.this.read(family, retouched, inverted, hints, single, items, taskName);
            }
            if (items.size() == before && hit.decoded) {
                BarcodeScanner.this.read(family, new Planes(plane), inverted, hints, single, items, taskName);
            }
        }

        /**
         * Linear codes in crops around each patch of parallel bars (turned upright, small ones enlarged; bars already
         * upright or level in a window of the plane), but none in a 2D code found, read by zxing-cpp and, where
         * nothing it reads passes the checks, by ZXing's own Code 39, Codabar and Code 128 readers (dark bars only):
         * dark bars and light bars along a few rows of each crop, and (a picture that is not grainy) dark bars
         * sharpened along every row.
         */
        void readBarCrops() {
            Map<DecodeHintType, Object> everyRow = mHints.get(Family.LINEAR.ordinal());
            Map<DecodeHintType, Object> fewRows = new EnumMap<>(everyRow);
            fewRows.remove(DecodeHintType.TRY_HARDER);
            for (Plane crop : new BarCrops(mImage).crops()) {
                ResultPoint c = crop.toImage(crop.width / 2f, crop.height / 2f);
                if (ItemBuilder.insideMatrixCode(items, new Point(Math.round(c.getX()), Math.round(c.getY())))) {
                    continue; // the modules of a 2D code found: a linear code there would not be reported
                }
                boolean sharpen = items.isEmpty() && !mImage.noisy();
                for (int pass = 0; pass < (sharpen ? 3 : 2) && !done(); pass++) {
                    int found = items.size();
                    Plane read = pass == 2 ? crop.smoothed(true) : crop;
                    Map<DecodeHintType, Object> hints = pass == 2 ? everyRow : fewRows;
                    add(items, decode(Family.LINEAR, read, pass == 1, hints, single), taskName);
                    if (items.size() == found && pass != 1) { // zxing-cpp read nothing there that passes the checks
                        add(items, javaOnCrop(read, hints, single), taskName);
                    }
                    if (items.size() > found) {
                        break;
                    }
                }
            }
        }
    }

    /**
     * A linear code that zxing-cpp read as a ZXing result, with two points on the middle one of the rows that read
     * it (from the middle of its left side to its right's), inside its outer bars.
     */
    private static Result linearResult(ZxingCpp.Hit hit) {
        ResultPoint[] c = hit.corners;
        return new Result(hit.text, null, new ResultPoint[] {
            new ResultPoint((c[0].getX() + c[3].getX()) / 2f, (c[0].getY() + c[3].getY()) / 2f),
            new ResultPoint((c[1].getX() + c[2].getX()) / 2f, (c[1].getY() + c[2].getY()) / 2f)}, hit.format);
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

    /** Reads a family of codes in a plane (inverted: light on dark), and (PDF417) in the plane turned a quarter. */
    private void read(Family family, Planes planes, boolean inverted, Map<DecodeHintType, Object> hints,
            boolean single, List<BarcodeResultItem> items, String taskName) {
        for (int turn = 0; turn < (family.turn ? 2 : 1) && !(single && !items.isEmpty()); turn++) {
            add(items, decode(family, turn == 0 ? planes.upright : planes.turned(), inverted, hints, single),
                    taskName);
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
        QR(EnumBarcodeFormat.BF_QR_CODE, false, false, false),
        DATAMATRIX(EnumBarcodeFormat.BF_DATAMATRIX, false, false, true),
        AZTEC(EnumBarcodeFormat.BF_AZTEC, false, false, true),
        PDF417(EnumBarcodeFormat.BF_PDF417, true, true, false),
        LINEAR(BarcodeScanner.LINEAR, false, true, false); // zxing-cpp reads them at every quarter turn itself

        final long formats;
        /** Read by ZXing in the plane turned a quarter too: its reader looks along rows only. */
        final boolean turn;
        /** Bars and rows that blur together: read on a sharpened plane too. */
        final boolean bars;
        /** Looked for in windows around textured patches too: the detectors look outward from the middle. */
        final boolean windows;

        Family(long formats, boolean turn, boolean bars, boolean windows) {
            this.formats = formats;
            this.turn = turn;
            this.bars = bars;
            this.windows = windows;
        }

        /** The families read on a sharpened plane, and those looked for in windows, as masks. */
        static final int BARS = mask(true), IN_WINDOWS = mask(false);

        /** The family's bit in a mask of families. */
        int bit() {
            return 1 << ordinal();
        }

        private static int mask(boolean bars) {
            int mask = 0;
            for (Family f : values()) {
                mask |= (bars ? f.bars : f.windows) ? f.bit() : 0;
            }
            return mask;
        }

        static Family of(BarcodeFormat format) {
            for (Family f : values()) {
                if (EnumBarcodeFormat.toZxing(f.formats).contains(format)) {
                    return f;
                }
            }
            return null;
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
                List<Result> found = new ArrayList<>();
                int options = (hints.containsKey(DecodeHintType.TRY_HARDER) ? ZxingCpp.TRY_HARDER : 0)
                        | ZxingCpp.TRY_ROTATE | (single ? ZxingCpp.SINGLE : 0);
                for (ZxingCpp.Hit hit : ZxingCpp.read(inverted ? invertedCopy(plane.luma) : plane.luma, plane.width,
                        plane.height, formatsOf(hints), options)) {
                    found.add(linearResult(hit));
                }
                return found;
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
                    // there: turn those back. One code each time: looking for more, ZXing 3.4's detector can loop
                    // for ever on a picture of identical codes (it finds the first again where it goes on from);
                    // zxing-cpp has found each code, and each is decoded here in a window of its own.
                    PDF417DetectorResult detected = Detector.detect(bitmap, hints, false);
                    List<Result> found = pdf417Results(detected);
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
     * The linear codes of a crop (dark bars) that ZXing's own readers of {@link #JAVA_ON_CROPS} read: some narrow or
     * blurred bars that zxing-cpp does not. Like {@link #decode}, every exception of theirs is "nothing found".
     */
    private static List<Found> javaOnCrop(Plane crop, Map<DecodeHintType, Object> hints, boolean single) {
        EnumSet<BarcodeFormat> java = formatsOf(hints);
        java.retainAll(JAVA_ON_CROPS);
        List<Found> found = new ArrayList<>();
        if (java.isEmpty()) {
            return found;
        }
        Map<DecodeHintType, Object> javaHints = new EnumMap<>(hints);
        javaHints.put(DecodeHintType.POSSIBLE_FORMATS, java);
        try {
            BinaryBitmap bitmap = crop.bitmap(crop.whole, false);
            Reader reader = new MultiFormatOneDReader(javaHints);
            List<Result> results = single ? List.of(reader.decode(bitmap, javaHints))
                    : Arrays.asList(new GenericMultipleBarcodeReader(reader).decodeMultiple(bitmap, javaHints));
            for (Result r : results) {
                found.add(new Found(r, crop.toImage(r.getResultPoints()), null, false));
            }
        } catch (ReaderException | RuntimeException e) { // NotFoundException: no code here
            return found;
        }
        return found;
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
