package com.norvantic.sym;

import android.graphics.Point;
import com.google.zxing.BarcodeFormat;
import com.google.zxing.FormatException;
import com.google.zxing.Result;
import com.google.zxing.ResultMetadataType;
import com.google.zxing.ResultPoint;
import com.google.zxing.common.CharacterSetECI;
import com.norvantic.core.basic_structures.Quadrilateral;
import java.io.ByteArrayOutputStream;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.Map;

/**
 * The {@link BarcodeResultItem}s of ZXing's results: text and bytes, corners, angle, module size, each format's
 * details and a QR code's ECI segment; a linear code only once it passes its checks ({@link LinearChecks}). Also
 * which items are the same code found twice, or a linear code inside a 2D code found before it.
 */
final class ItemBuilder {
    private final CornerGeometry mGeometry;
    private final LinearChecks mChecks;

    ItemBuilder(ScanImage image) {
        mGeometry = new CornerGeometry(image);
        mChecks = new LinearChecks(image, mGeometry);
    }

    BarcodeResultItem toItem(Result result, ResultPoint[] points, float[] finderModules, String taskName) {
        long flag = EnumBarcodeFormat.fromZxing(result.getBarcodeFormat());
        if (flag == EnumBarcodeFormat.BF_NULL || points == null) {
            return null;
        }
        Map<ResultMetadataType, Object> meta = result.getResultMetadata();
        BarcodeResultItem item = new BarcodeResultItem(taskName, "roi-default")
                .setFormat(flag)
                .setFormatString(EnumBarcodeFormat.name(flag))
                .setText(result.getText())
                .setBytes(bytesOf(result.getText(), meta))
                .setConfidence(100);
        float[] quad;
        float moduleSize;
        BarcodeFormat format = result.getBarcodeFormat();
        if (format == BarcodeFormat.QR_CODE && points.length >= 3 && points[0] != null && points[1] != null
                && points[2] != null) {
            if (finderModules == null) { // estimate from the runs between the top finder patterns
                float m = mGeometry.runModuleSize(new float[] {points[1].getX(), points[1].getY()},
                        new float[] {points[2].getX(), points[2].getY()});
                finderModules = new float[] {m, m, m};
            }
            CornerGeometry.QrGeometry qr = new CornerGeometry.QrGeometry(points, finderModules);
            quad = qr.corners;
            moduleSize = qr.moduleSize;
            item.setMirrored(qr.mirrored).setDetails(qrDetails(qr.dimension, result, meta));
            item.setECISegments(qrEci(result.getRawBytes(), item.getBytes().length));
        } else if (format == BarcodeFormat.PDF_417) {
            quad = mGeometry.pdf417Corners(points);
            if (quad == null) {
                return null;
            }
            moduleSize = mGeometry.runModuleSize(CornerGeometry.mid(quad, 0, 3), CornerGeometry.mid(quad, 1, 2));
            item.setDetails(new PDF417Details().setErrorCorrectionLevel(intMeta(meta)));
        } else if ((format == BarcodeFormat.DATA_MATRIX || format == BarcodeFormat.AZTEC) && points.length >= 4
                && points[0] != null && points[1] != null && points[2] != null && points[3] != null) {
            quad = CornerGeometry.twoDCorners(format, points);
            moduleSize = mGeometry.runModuleSize(CornerGeometry.mid(quad, 0, 3), CornerGeometry.mid(quad, 1, 2));
        } else if (linear(format) && points.length >= 2 && points[0] != null && points[1] != null) {
            // The first two points span the code itself; UPC/EAN results may add two for an add-on after it.
            float[] a = {points[0].getX(), points[0].getY()};
            float[] b = {points[1].getX(), points[1].getY()};
            moduleSize = mGeometry.runModuleSize(a, b);
            quad = mChecks.lineBox(a, b, moduleSize);
            if (quad == null || (LinearChecks.WEAKLY_CHECKED.contains(format)
                    && !mChecks.readsAgain(format, result.getText(), quad, moduleSize))) {
                return null;
            }
            item.setDetails(oneDDetails(format, result.getText()));
        } else {
            return null;
        }
        item.setLocation(CornerGeometry.toQuadrilateral(quad));
        item.setAngle(CornerGeometry.angle(quad));
        item.setModuleSize(Math.max(1, Math.round(moduleSize)));
        return item;
    }

    private static boolean linear(BarcodeFormat format) {
        return (EnumBarcodeFormat.fromZxing(format) & BarcodeScanner.LINEAR) != 0;
    }

    /**
     * Whether a linear code lies inside a 2D code found before it: the runs of a QR code's modules can pass a linear
     * reader's checks (UPC-E most often), so a linear code whose centre is inside a 2D code's area is a false one.
     */
    static boolean insideMatrixCode(List<BarcodeResultItem> items, BarcodeResultItem item) {
        if ((item.getFormat() & BarcodeScanner.LINEAR) == 0) {
            return false;
        }
        return insideMatrixCode(items, centre(item.getLocation()));
    }

    /** Whether a point lies inside a 2D code found. */
    static boolean insideMatrixCode(List<BarcodeResultItem> items, Point c) {
        for (BarcodeResultItem other : items) {
            if ((other.getFormat() & BarcodeScanner.LINEAR) == 0 && contains(other.getLocation(), c)) {
                return true;
            }
        }
        return false;
    }

    /** Whether a convex quadrilateral holds a point (on either winding). */
    private static boolean contains(Quadrilateral q, Point p) {
        int sign = 0;
        for (int i = 0; i < 4; i++) {
            Point a = q.points[i], b = q.points[(i + 1) % 4];
            long cross = (long) (b.x - a.x) * (p.y - a.y) - (long) (b.y - a.y) * (p.x - a.x);
            if (cross != 0) {
                if (sign != 0 && Long.signum(cross) != sign) {
                    return false;
                }
                sign = Long.signum(cross);
            }
        }
        return true;
    }

    static boolean isDuplicate(List<BarcodeResultItem> items, BarcodeResultItem item) {
        return isDuplicate(items, item.getFormat(), item.getText(), centre(item.getLocation()));
    }

    /** Whether a code of a format and text whose middle is at a point is one of the items. */
    static boolean isDuplicate(List<BarcodeResultItem> items, long format, String text, Point c) {
        for (BarcodeResultItem other : items) {
            if (other.getFormat() == format && other.getText().equals(text)) {
                Point o = centre(other.getLocation());
                double size = Math.sqrt(Math.max(other.getLocation().getArea(), 100));
                if (Math.hypot(c.x - o.x, c.y - o.y) < size) {
                    return true;
                }
            }
        }
        return false;
    }

    private static Point centre(Quadrilateral q) {
        int x = 0, y = 0;
        for (Point p : q.points) {
            x += p.x;
            y += p.y;
        }
        return new Point(x / 4, y / 4);
    }

    /**
     * The code's bytes: its byte segments when they hold the whole text (in UTF-8, ISO-8859-1 or Shift_JIS), else the
     * text in ISO-8859-1, or UTF-8 when it has characters above U+00FF.
     */
    @SuppressWarnings("unchecked")
    private static byte[] bytesOf(String text, Map<ResultMetadataType, Object> meta) {
        Object segments = meta == null ? null : meta.get(ResultMetadataType.BYTE_SEGMENTS);
        if (segments instanceof List) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            for (byte[] segment : (List<byte[]>) segments) {
                out.write(segment, 0, segment.length);
            }
            byte[] bytes = out.toByteArray();
            for (Charset charset : new Charset[] {StandardCharsets.UTF_8, StandardCharsets.ISO_8859_1,
                    Charset.forName("Shift_JIS")}) {
                if (new String(bytes, charset).equals(text)) {
                    return bytes;
                }
            }
        }
        boolean latin1 = text.chars().allMatch(c -> c <= 0xff);
        return text.getBytes(latin1 ? StandardCharsets.ISO_8859_1 : StandardCharsets.UTF_8);
    }

    private static int intMeta(Map<ResultMetadataType, Object> meta) {
        Object level = meta == null ? null : meta.get(ResultMetadataType.ERROR_CORRECTION_LEVEL);
        try {
            return level == null ? 0 : Integer.parseInt(level.toString());
        } catch (NumberFormatException e) {
            return 0;
        }
    }

    private static QRCodeDetails qrDetails(int dimension, Result result, Map<ResultMetadataType, Object> meta) {
        QRCodeDetails details = new QRCodeDetails()
                .setRows(dimension)
                .setColumns(dimension)
                .setVersion((dimension - 17) / 4)
                .setModel(2);
        if (meta != null) {
            Object level = meta.get(ResultMetadataType.ERROR_CORRECTION_LEVEL);
            if (level != null) {
                details.setErrorCorrectionLevel(Math.max(0, "LMQH".indexOf(level.toString())));
            }
            Object sequence = meta.get(ResultMetadataType.STRUCTURED_APPEND_SEQUENCE);
            if (sequence instanceof Integer) {
                int s = (Integer) sequence; // the page (0-based) in the high nibble, the last page in the low one
                details.setPage((s >> 4) + 1).setTotalPage((s & 0xf) + 1);
            }
            Object parity = meta.get(ResultMetadataType.STRUCTURED_APPEND_PARITY);
            if (parity instanceof Integer) {
                details.setParityData((byte) (int) (Integer) parity);
            }
        }
        byte[] raw = result.getRawBytes();
        if (raw != null) {
            details.setCodewords(raw.clone());
            Bits bits = new Bits(raw);
            int mode = bits.read(4);
            if (mode == 0b0111) { // ECI first: the data's mode follows the designator
                eciValue(bits);
                mode = bits.read(4);
            }
            details.setMode(mode);
        }
        return details;
    }

    private static ECISegment[] qrEci(byte[] raw, int byteCount) {
        if (raw == null) {
            return null;
        }
        Bits bits = new Bits(raw);
        if (bits.read(4) != 0b0111) {
            return null;
        }
        int value = eciValue(bits);
        String charset = "";
        try {
            CharacterSetECI eci = value < 0 ? null : CharacterSetECI.getCharacterSetECIByValue(value);
            charset = eci == null ? "" : Charset.forName(eci.name()).name();
        } catch (FormatException | IllegalArgumentException e) {
            // an ECI value without a Java charset: the segment keeps its value, without a name
        }
        return new ECISegment[] {new ECISegment(value, charset, 0, byteCount)};
    }

    /** An ECI designator of 1, 2 or 3 bytes (the leading bits 0, 10 or 110 give its length); -1 if cut short. */
    private static int eciValue(Bits bits) {
        int first = bits.read(8);
        if (first < 0) {
            return -1;
        }
        if ((first & 0x80) == 0) {
            return first;
        }
        if ((first & 0xc0) == 0x80) {
            return (first & 0x3f) << 8 | bits.read(8);
        }
        return (first & 0x1f) << 16 | bits.read(16);
    }

    private static OneDCodeDetails oneDDetails(BarcodeFormat format, String text) {
        OneDCodeDetails details = new OneDCodeDetails();
        boolean checked = format == BarcodeFormat.EAN_13 || format == BarcodeFormat.EAN_8
                || format == BarcodeFormat.UPC_A || format == BarcodeFormat.UPC_E;
        if (checked && !text.isEmpty()) {
            details.setCheckDigitBytes(text.substring(text.length() - 1).getBytes(StandardCharsets.US_ASCII));
        }
        return details;
    }

    /** Big-endian bits of a byte array. */
    private static final class Bits {
        private final byte[] mBytes;
        private int mAt;

        Bits(byte[] bytes) {
            mBytes = bytes;
        }

        /** The next n bits, or -1 past the end. */
        int read(int n) {
            if (mAt + n > mBytes.length * 8) {
                return -1;
            }
            int v = 0;
            for (int i = 0; i < n; i++, mAt++) {
                v = v << 1 | (mBytes[mAt >> 3] >> (7 - (mAt & 7)) & 1);
            }
            return v;
        }
    }
}
