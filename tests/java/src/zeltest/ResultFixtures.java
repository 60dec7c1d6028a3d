package zeltest;

import android.graphics.Matrix;
import android.graphics.Point;
import android.util.Range;
import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.lex.ParsedResultItem;
import com.norvantic.lmr.CapturedResult;
import com.norvantic.pgs.DeskewedImageResultItem;
import com.norvantic.pgs.DetectedQuadResultItem;
import com.norvantic.pgs.EnhancedImageResultItem;
import com.norvantic.sym.AztecDetails;
import com.norvantic.sym.BarcodeDetails;
import com.norvantic.sym.BarcodeResultItem;
import com.norvantic.sym.DataMatrixDetails;
import com.norvantic.sym.ECISegment;
import com.norvantic.sym.OneDCodeDetails;
import com.norvantic.sym.PDF417Details;
import com.norvantic.sym.QRCodeDetails;
import com.norvantic.txt.CharacterResult;
import com.norvantic.txt.TextLineResultItem;
import java.util.LinkedHashMap;

/**
 * Captured results and their items, for the result conversion tests. For each item kind, "full..." sets every
 * property (with the values the tests expect) and "null..." leaves every nullable part null; the smaller builders
 * vary one thing. Strings hold text that only an exact conversion keeps: U+0000, a character above U+FFFF and a
 * lone surrogate.
 */
public final class ResultFixtures {
    private ResultFixtures() {}

    /** U+0000, U+1F600 (a surrogate pair) and a lone high surrogate, between ASCII letters. */
    public static final String ODD_TEXT = "A\u0000\uD83D\uDE00\uD800z";

    // ---- geometry ----

    public static Point point(String x, String y) {
        return new Point(Fixtures.i(x), Fixtures.i(y));
    }

    /** A quadrilateral from "x,y,x,y,..."; "" for no points, "null" for null points. */
    public static Quadrilateral quad(String xyCsv) {
        if ("null".equals(xyCsv)) {
            return new Quadrilateral(null);
        }
        String[] parts = xyCsv.isBlank() ? new String[0] : xyCsv.split(",");
        Point[] points = new Point[parts.length / 2];
        for (int k = 0; k < points.length; k++) {
            points[k] = point(parts[2 * k], parts[2 * k + 1]);
        }
        return new Quadrilateral(points);
    }

    /** A quadrilateral of the given points; null recipes give null elements. */
    public static Quadrilateral quadOf(Point... points) {
        return new Quadrilateral(points);
    }

    /** A matrix of nine comma-separated floats, row by row. */
    public static Matrix matrix(String csv) {
        String[] parts = csv.split(",");
        float[] values = new float[9];
        for (int k = 0; k < 9; k++) {
            values[k] = Fixtures.f(parts[k]);
        }
        Matrix m = new Matrix();
        m.setValues(values);
        return m;
    }

    // ---- results ----

    public static CapturedResult result(String originalImageHashId, String errorCode, String errorMessage,
            Matrix rotationTransformMatrix, CapturedResultItem... items) {
        return new CapturedResult(Fixtures.str(originalImageHashId), Fixtures.i(errorCode),
                Fixtures.str(errorMessage), rotationTransformMatrix, items);
    }

    /** A result of the given items: hash id "h", error code 0, no message, no matrix. */
    public static CapturedResult resultOf(CapturedResultItem... items) {
        return new CapturedResult("h", 0, null, null, items);
    }

    /** A plain item of any type code; "null" for null names. */
    public static CapturedResultItem item(String type, String taskName, String targetROIDefName) {
        return new CapturedResultItem(Fixtures.i(type), Fixtures.str(taskName), Fixtures.str(targetROIDefName));
    }

    /**
     * {@code count} items cycling through every kind (each "full..." item, a parsed item of {@code fields} fields,
     * an unknown type and a null item).
     */
    public static CapturedResult mixedResult(String count, String fields) {
        ParsedResultItem manyFields = parsedWithFields(fields);
        CapturedResultItem[] kinds = {fullBarcode(), fullTextLine(), fullDetectedQuad(), fullDeskewed(),
            fullParsed(), fullEnhanced(), manyFields, item("128", "t", "r"), null};
        CapturedResultItem[] items = new CapturedResultItem[Fixtures.i(count)];
        for (int k = 0; k < items.length; k++) {
            items[k] = kinds[k % kinds.length];
        }
        return resultOf(items);
    }

    // ---- barcodes ----

    /** A barcode whose text getter throws, as a broken SDK object would, half-way through its conversion. */
    public static BarcodeResultItem throwingBarcode(String message) {
        return new BarcodeResultItem() {
            @Override
            public String getText() {
                throw new IllegalStateException(message);
            }
        };
    }

    public static BarcodeResultItem fullBarcode() {
        return new BarcodeResultItem("task-\u00e9", "roi-1")
                .setFormat(0x4000000000000002L)
                .setFormatString("QR_CODE")
                .setText(ODD_TEXT)
                .setLocation(quad("10,20,30,20,30,40,10,40"))
                .setConfidence(87)
                .setAngle(-5)
                .setModuleSize(3)
                .setMirrored(true)
                .setDPM(false)
                .setBytes(new byte[] {1, 2, 3, -1})
                .setECISegments(new ECISegment[] {
                    new ECISegment(26, "UTF-8", 0, 4), null, new ECISegment(3, null, 4, 0)})
                .setDetails(qr());
    }

    public static BarcodeResultItem nullBarcode() {
        return new BarcodeResultItem();
    }

    /** A barcode with only its format, text ("null" for null) and bytes set. */
    public static BarcodeResultItem barcode(String format, String text, byte[] bytes) {
        return new BarcodeResultItem().setFormat(Fixtures.l(format)).setText(Fixtures.str(text)).setBytes(bytes);
    }

    public static BarcodeResultItem barcodeAt(Quadrilateral location) {
        return new BarcodeResultItem().setLocation(location);
    }

    public static BarcodeResultItem barcodeWithDetails(BarcodeDetails details) {
        return new BarcodeResultItem().setDetails(details);
    }

    public static OneDCodeDetails oneD() {
        return new OneDCodeDetails()
                .setStartPatternRange(new Range<>(1.5f, 3.25f))
                .setMiddlePatternRange(new Range<>(0f, 0.1f))
                .setEndPatternRange(new Range<>(-2f, 7f))
                .setStartCharsBytes(new byte[] {-1, 0, 127})
                .setStopCharsBytes(new byte[0])
                .setCheckDigitBytes(new byte[] {-128});
    }

    /** Ranges from the infinities, from -0 and of the smallest and largest floats. */
    public static OneDCodeDetails oneDOutOfRange() {
        return new OneDCodeDetails()
                .setStartPatternRange(new Range<>(Float.NEGATIVE_INFINITY, Float.POSITIVE_INFINITY))
                .setMiddlePatternRange(new Range<>(-0f, 0f))
                .setEndPatternRange(new Range<>(Float.MIN_VALUE, Float.MAX_VALUE));
    }

    public static OneDCodeDetails nullOneD() {
        return new OneDCodeDetails();
    }

    public static QRCodeDetails qr() {
        return new QRCodeDetails().setRows(25).setColumns(26).setErrorCorrectionLevel(2).setVersion(3).setModel(2)
                .setMode(4).setPage(1).setTotalPage(3).setParityData((byte) -16).setDataMaskPattern(5)
                .setCodewords(new byte[] {-1, 0, 127, -128});
    }

    public static QRCodeDetails nullQr() {
        return new QRCodeDetails();
    }

    public static AztecDetails aztec() {
        return new AztecDetails().setRows(15).setColumns(16).setLayerNumber(2);
    }

    public static PDF417Details pdf417() {
        return new PDF417Details().setRows(10).setColumns(5).setErrorCorrectionLevel(3).setHasLeftRowIndicator(true)
                .setHasRightRowIndicator(false).setCodewords(new int[] {Integer.MAX_VALUE, Integer.MIN_VALUE, 0});
    }

    public static PDF417Details nullPdf417() {
        return new PDF417Details();
    }

    public static DataMatrixDetails dataMatrix() {
        return new DataMatrixDetails().setRows(16).setColumns(18).setDataRegionRows(14).setDataRegionColumns(7)
                .setDataRegionNumber(2);
    }

    /** Details of none of the five symbology families. */
    public static BarcodeDetails otherDetails() {
        return new BarcodeDetails();
    }

    // ---- text lines ----

    public static TextLineResultItem fullTextLine() {
        return new TextLineResultItem("ocr", "roi-2")
                .setLocation(quad("0,0,4,0,4,2,0,2"))
                .setConfidence(91)
                .setText("Gr\u00fc\u00dfe \uD83D\uDE00")
                .setRawText("Gruesse")
                .setSpecificationName("MRZ")
                .setCharacterResults(new CharacterResult[] {
                    new CharacterResult('A', 90, 'B', 5, 'C', 1, quad("0,0,1,0,1,1,0,1")),
                    null,
                    new CharacterResult('\u0000', 0, '\u00e9', 70, '\uD800', 3, null)});
    }

    public static TextLineResultItem nullTextLine() {
        return new TextLineResultItem();
    }

    // ---- documents ----

    public static DetectedQuadResultItem fullDetectedQuad() {
        return detectedQuad(quad("10,20,30,20,30,40,10,40")).setConfidenceAsDocumentBoundary(80)
                .setCrossVerificationStatus(1);
    }

    public static DetectedQuadResultItem nullDetectedQuad() {
        return new DetectedQuadResultItem();
    }

    /** A detected quadrilateral at {@code location}, for the geometry tests. */
    public static DetectedQuadResultItem detectedQuad(Quadrilateral location) {
        DetectedQuadResultItem item = new DetectedQuadResultItem("doc", "roi-3");
        return item.setLocation(location);
    }

    public static DeskewedImageResultItem fullDeskewed() {
        return new DeskewedImageResultItem("deskew", "roi-4")
                .setSourceDeskewQuad(quad("1,1,5,1,5,3,1,3"))
                .setImageData(new ImageData(new byte[] {1, 2, 3, 4, 5, -1}, 3, 2, 3, 0, 90, null))
                .setCrossVerificationStatus(2)
                .setOriginalToLocalMatrix(matrix("0.1,0,5,0,1,6,0,0,1"));
    }

    public static DeskewedImageResultItem nullDeskewed() {
        return new DeskewedImageResultItem();
    }

    public static EnhancedImageResultItem fullEnhanced() {
        return new EnhancedImageResultItem("enhance", "roi-5")
                .setImageData(new ImageData(new byte[] {9, 8, 7, 6}, 2, 2, 2, 1, 0, null))
                .setOriginalToLocalMatrix(new Matrix());
    }

    public static EnhancedImageResultItem nullEnhanced() {
        return new EnhancedImageResultItem();
    }

    /** A deskewed and an enhanced item holding the very same Java image. */
    public static CapturedResult sharedImageResult(ImageData image) {
        return resultOf(new DeskewedImageResultItem().setImageData(image),
                new EnhancedImageResultItem().setImageData(image));
    }

    // ---- parsed results ----

    /**
     * Fields in this key order: "name", "12", "3" (null value), "" and a null key; the last two name no field.
     * Mapping and validation statuses are 1 and 2, 3 and 4, and so on.
     */
    public static ParsedResultItem fullParsed() {
        return new ParsedResultItem("parse", "roi-6")
                .setCodeType("MRZ")
                .setJsonString("{\"name\":\"Zo\u00eb\"}")
                .addField("name", "Zo\u00eb", 1, 2)
                .addField("12", "twelve", 3, 4)
                .addField("3", null, 5, 6)
                .addField("", "empty", 7, 8)
                .addField(null, "null key", 9, 10);
    }

    public static ParsedResultItem nullParsed() {
        return new ParsedResultItem().setParsedFields(null);
    }

    /** An item with an empty field map. */
    public static ParsedResultItem emptyParsed() {
        return new ParsedResultItem().setParsedFields(new LinkedHashMap<>());
    }

    /** An item with a field of each name, in order; field k has value "vk", statuses k and -k. */
    public static ParsedResultItem parsedWith(String... names) {
        ParsedResultItem item = new ParsedResultItem();
        for (int k = 0; k < names.length; k++) {
            item.addField(names[k], "v" + k, k, -k);
        }
        return item;
    }

    /** An item of {@code count} fields "f0", "f1", ... with values "v0", "v1", ... */
    public static ParsedResultItem parsedWithFields(String count) {
        ParsedResultItem item = new ParsedResultItem();
        for (int k = 0, n = Fixtures.i(count); k < n; k++) {
            item.addField("f" + k, "v" + k, k, -k);
        }
        return item;
    }
}
