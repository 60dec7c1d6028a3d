package zelbench;

import android.graphics.Point;
import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.lmr.CapturedResult;
import com.norvantic.sym.BarcodeResultItem;
import com.norvantic.sym.ECISegment;
import com.norvantic.sym.QRCodeDetails;
import java.util.Base64;

/**
 * What an app would do without the library's conversion: serialize the prebuilt barcode result to JSON in Java, on
 * every call, with the same properties the library's JS object has (the 64-bit format as a JSON number), for the JS
 * side to JSON.parse. Only the shapes of that result are written: barcodes with QR details.
 */
public final class BenchJson {
    private BenchJson() {}

    /** The JSON text of the 100-barcode result, built now from the Java objects. */
    public static String barcodes() {
        CapturedResult result = BenchFixtures.barcodes();
        StringBuilder out = new StringBuilder(64 * 1024);
        out.append("{\"originalImageHashId\":");
        string(out, result.originalImageHashId);
        out.append(",\"errorMessage\":");
        string(out, result.errorMessage);
        out.append(",\"errorCode\":").append(result.errorCode).append(",\"items\":[");
        for (int k = 0; k < result.items.length; k++) {
            if (k > 0) {
                out.append(',');
            }
            barcode(out, (BarcodeResultItem) result.items[k]);
        }
        return out.append("]}").toString();
    }

    private static void barcode(StringBuilder out, BarcodeResultItem item) {
        header(out, item);
        out.append(",\"format\":").append(item.getFormat()).append(",\"formatString\":");
        string(out, item.getFormatString());
        out.append(",\"text\":");
        string(out, item.getText());
        out.append(",\"location\":");
        quad(out, item.getLocation());
        out.append(",\"confidence\":").append(item.getConfidence());
        out.append(",\"angle\":").append(item.getAngle());
        out.append(",\"moduleSize\":").append(item.getModuleSize());
        out.append(",\"isMirrored\":").append(item.isMirrored());
        out.append(",\"isDPM\":").append(item.isDPM());
        if (item.getBytes() != null) {
            out.append(",\"bytes\":");
            string(out, Base64.getEncoder().encodeToString(item.getBytes()));
        }
        ECISegment[] segments = item.getECISegments();
        if (segments != null) {
            out.append(",\"eciSegments\":[");
            for (int k = 0; k < segments.length; k++) {
                ECISegment s = segments[k];
                out.append(k > 0 ? ",{" : "{");
                out.append("\"eciValue\":").append(s.eciValue).append(",\"startIndex\":").append(s.startIndex)
                        .append(",\"length\":").append(s.length).append(",\"charsetEncoding\":");
                string(out, s.charsetEncoding);
                out.append('}');
            }
            out.append(']');
        }
        if (item.getDetails() instanceof QRCodeDetails qr) {
            out.append(",\"qrCodeDetails\":{\"rows\":").append(qr.getRows())
                    .append(",\"columns\":").append(qr.getColumns())
                    .append(",\"errorCorrectionLevel\":").append(qr.getErrorCorrectionLevel())
                    .append(",\"version\":").append(qr.getVersion())
                    .append(",\"model\":").append(qr.getModel())
                    .append(",\"mode\":").append(qr.getMode())
                    .append(",\"page\":").append(qr.getPage())
                    .append(",\"totalPage\":").append(qr.getTotalPage())
                    .append(",\"parityData\":").append(qr.getParityData())
                    .append(",\"dataMaskPattern\":").append(qr.getDataMaskPattern());
            byte[] codewords = qr.getCodewords();
            if (codewords != null) {
                out.append(",\"codewords\":[");
                for (int k = 0; k < codewords.length; k++) {
                    if (k > 0) {
                        out.append(',');
                    }
                    out.append(codewords[k]);
                }
                out.append(']');
            }
            out.append('}');
        }
        out.append('}');
    }

    private static void header(StringBuilder out, CapturedResultItem item) {
        out.append("{\"type\":").append(item.getType()).append(",\"taskName\":");
        string(out, item.getTaskName());
        out.append(",\"targetROIDefName\":");
        string(out, item.getTargetROIDefName());
    }

    private static void quad(StringBuilder out, Quadrilateral quad) {
        if (quad == null) {
            out.append("{}");
            return;
        }
        Point[] points = quad.points;
        out.append("{\"points\":[");
        long sumX = 0;
        long sumY = 0;
        int minX = Integer.MAX_VALUE;
        int minY = Integer.MAX_VALUE;
        int maxX = Integer.MIN_VALUE;
        int maxY = Integer.MIN_VALUE;
        for (int k = 0; k < points.length; k++) {
            Point p = points[k];
            out.append(k > 0 ? ",{\"x\":" : "{\"x\":").append(p.x).append(",\"y\":").append(p.y).append('}');
            sumX += p.x;
            sumY += p.y;
            minX = Math.min(minX, p.x);
            minY = Math.min(minY, p.y);
            maxX = Math.max(maxX, p.x);
            maxY = Math.max(maxY, p.y);
        }
        int n = Math.max(points.length, 1);
        out.append("],\"area\":").append(quad.getArea())
                .append(",\"centrePoint\":{\"x\":").append(sumX / n).append(",\"y\":").append(sumY / n)
                .append("},\"boundingRect\":{\"x\":").append(minX).append(",\"y\":").append(minY)
                .append(",\"width\":").append(maxX - minX).append(",\"height\":").append(maxY - minY).append("}}");
    }

    /** A JSON string literal; "" for null, as the library gives for a null Java string. */
    private static void string(StringBuilder out, String s) {
        out.append('"');
        if (s != null) {
            for (int k = 0; k < s.length(); k++) {
                char c = s.charAt(k);
                switch (c) {
                    case '"' -> out.append("\\\"");
                    case '\\' -> out.append("\\\\");
                    default -> {
                        if (c < 0x20) {
                            out.append(String.format("\\u%04x", (int) c));
                        } else {
                            out.append(c);
                        }
                    }
                }
            }
        }
        out.append('"');
    }
}
