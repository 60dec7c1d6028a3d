package zelbench;

import android.graphics.Point;
import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.lex.ParsedResultItem;
import com.norvantic.lmr.CapturedResult;
import com.norvantic.reactnativelib.core.ImageSourceAdapterModuleImpl;
import com.norvantic.sym.BarcodeResultItem;
import com.norvantic.sym.ECISegment;
import com.norvantic.sym.QRCodeDetails;
import com.norvantic.txt.CharacterResult;
import com.norvantic.txt.TextLineResultItem;
import java.nio.charset.StandardCharsets;

/**
 * The benchmark's fixed inputs, built once by {@link #prepare} before anything is timed: captured results by
 * template name, and image sources that hand out prebuilt images of the three measured sizes.
 */
public final class BenchFixtures {
    private BenchFixtures() {}

    public static final String BARCODES = "barcodes100";
    public static final String MIXED = "mixed3000";
    public static final int BARCODE_COUNT = 100;
    public static final int MIXED_COUNT = 3000;
    public static final int PARSED_FIELDS = 20;
    public static final int CHARACTERS_PER_LINE = 12;

    private static CapturedResult sBarcodes;
    private static CapturedResult sMixed;

    /** Builds the results and registers the image sources "bench-4k", "bench-1080p" and "bench-48m". */
    public static synchronized void prepare() {
        BarcodeResultItem[] barcodes = new BarcodeResultItem[BARCODE_COUNT];
        for (int k = 0; k < barcodes.length; k++) {
            barcodes[k] = barcode(k);
        }
        sBarcodes = new CapturedResult("bench-barcodes", 0, null, null, barcodes);

        CapturedResultItem[] mixed = new CapturedResultItem[MIXED_COUNT];
        for (int k = 0; k < mixed.length; k++) {
            switch (k % 3) {
                case 0 -> mixed[k] = barcode(k);
                case 1 -> mixed[k] = textLine(k);
                default -> mixed[k] = parsed(k);
            }
        }
        sMixed = new CapturedResult("bench-mixed", 0, null, null, mixed);

        register("bench-4k", 32, 32);          // 4 KiB
        register("bench-1080p", 1920, 1080);   // 1080p RGBA
        register("bench-48m", 4096, 3072);     // 48 MiB
        ImageSourceAdapterModuleImpl.registerISA("unknown-name", null);
    }

    /** The prebuilt result for a template name; null for any other name. */
    public static CapturedResult result(String templateName) {
        if (BARCODES.equals(templateName)) {
            return sBarcodes;
        }
        if (MIXED.equals(templateName)) {
            return sMixed;
        }
        return null;
    }

    static CapturedResult barcodes() {
        return sBarcodes;
    }

    private static void register(String name, int width, int height) {
        byte[] bytes = new byte[width * height * 4];
        for (int k = 0; k < bytes.length; k += 4096) {
            bytes[k] = (byte) k;
        }
        ImageData image = new ImageData(bytes, width, height, width * 4, 10, 0, null);
        ImageSourceAdapterModuleImpl.registerISA(name, new FixedImageAdapter(image));
    }

    private static Quadrilateral box(int x, int y, int width, int height) {
        return new Quadrilateral(new Point[] {
            new Point(x, y), new Point(x + width, y), new Point(x + width, y + height), new Point(x, y + height)});
    }

    /** A QR code of version 2: 44 codewords, one ECI segment, about 30 characters of text. */
    static BarcodeResultItem barcode(int k) {
        String text = String.format("ITEM-%06d LOT %03d QTY %02d SER", k, k % 997, k % 89);
        byte[] codewords = new byte[44];
        for (int i = 0; i < codewords.length; i++) {
            codewords[i] = (byte) (i * 37 + k);
        }
        byte[] bytes = text.getBytes(StandardCharsets.US_ASCII);
        return new BarcodeResultItem("barcode-task", "roi-default")
                .setFormat(2L)
                .setFormatString("QR_CODE")
                .setText(text)
                .setLocation(box(10 + k % 50, 20 + k % 70, 120, 118))
                .setConfidence(80 + k % 20)
                .setAngle(k % 360)
                .setModuleSize(4)
                .setMirrored(false)
                .setDPM(false)
                .setBytes(bytes)
                .setECISegments(new ECISegment[] {new ECISegment(26, "UTF-8", 0, bytes.length)})
                .setDetails(new QRCodeDetails().setRows(25).setColumns(25).setErrorCorrectionLevel(1).setVersion(2)
                        .setModel(2).setMode(4).setPage(1).setTotalPage(1).setParityData((byte) 0)
                        .setDataMaskPattern(k % 8).setCodewords(codewords));
    }

    static TextLineResultItem textLine(int k) {
        String text = String.format("P<UTO%07d", k);
        CharacterResult[] characters = new CharacterResult[CHARACTERS_PER_LINE];
        for (int i = 0; i < characters.length; i++) {
            char c = text.charAt(i % text.length());
            characters[i] = new CharacterResult(c, 90, 'O', 6, '0', 2, box(12 * i, 0, 11, 20));
        }
        return new TextLineResultItem("text-task", "roi-mrz")
                .setLocation(box(0, 30 * (k % 40), 12 * CHARACTERS_PER_LINE, 20))
                .setConfidence(90 + k % 10)
                .setText(text)
                .setRawText(text)
                .setSpecificationName("MRTD_TD3_PASSPORT")
                .setCharacterResults(characters);
    }

    static ParsedResultItem parsed(int k) {
        ParsedResultItem item = new ParsedResultItem("parse-task", "roi-parse")
                .setCodeType("AAMVA_DL_ID")
                .setJsonString("{\"documentNumber\":\"D" + k + "\"}");
        for (int i = 0; i < PARSED_FIELDS; i++) {
            item.addField(String.format("field%02d", i), "value " + i + " of item " + k, 2, 1);
        }
        return item;
    }
}
