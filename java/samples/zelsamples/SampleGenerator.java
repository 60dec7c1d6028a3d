package zelsamples;

import com.google.zxing.BarcodeFormat;
import com.google.zxing.EncodeHintType;
import com.google.zxing.MultiFormatWriter;
import com.google.zxing.WriterException;
import com.google.zxing.common.BitMatrix;
import com.google.zxing.qrcode.decoder.ErrorCorrectionLevel;
import com.norvantic.core.imaging.Homography;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.AffineTransform;
import java.awt.geom.Point2D;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Base64;
import java.util.EnumMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Random;
import javax.imageio.ImageIO;

/**
 * Draws the bundled samples: barcodes written by ZXing and placed with Java2D at known corners, and a document page
 * on a desk. Writes PNG files and manifest.json into the folder given as the argument; the manifest lists, for each
 * file, its size, every code (format name, the text a reader must give, its bytes in base64, the four corners
 * clockwise from the code's own top-left) and, for documents, the page's corners.
 *
 * <p>Usage: {@code java zelsamples.SampleGenerator OUT_DIR}
 */
public final class SampleGenerator {
    /** One code: what to write and what a reader must report. */
    static final class Code {
        final String format;
        final BarcodeFormat zxing;
        final String content;
        final String expectedText;
        final byte[] expectedBytes;
        final Map<EncodeHintType, Object> hints = new EnumMap<>(EncodeHintType.class);

        Code(String format, BarcodeFormat zxing, String content, String expectedText, byte[] expectedBytes) {
            this.format = format;
            this.zxing = zxing;
            this.content = content;
            this.expectedText = expectedText;
            this.expectedBytes = expectedBytes;
            hints.put(EncodeHintType.MARGIN, 0);
        }

        Code hint(EncodeHintType type, Object value) {
            hints.put(type, value);
            return this;
        }
    }

    private static final StringBuilder MANIFEST = new StringBuilder();
    private static boolean sFirst = true;

    private SampleGenerator() {}

    static Code text(String format, BarcodeFormat zxing, String text) {
        return new Code(format, zxing, text, text, text.getBytes(StandardCharsets.ISO_8859_1));
    }

    static Code utf8(String format, BarcodeFormat zxing, String text) {
        return new Code(format, zxing, text, text, text.getBytes(StandardCharsets.UTF_8))
                .hint(EncodeHintType.CHARACTER_SET, "UTF-8");
    }

    /** Every symbology, one sample each. */
    static List<Code> symbologies() {
        byte[] binary = new byte[64];
        for (int i = 0; i < binary.length; i++) {
            binary[i] = (byte) (i * 37 + 11);
        }
        binary[0] = 0;
        binary[1] = (byte) 0xff;
        String binaryAsLatin1 = new String(binary, StandardCharsets.ISO_8859_1);
        List<Code> codes = new ArrayList<>();
        codes.add(utf8("QR_CODE", BarcodeFormat.QR_CODE, "Grüße aus Köln — 東京 ✓"));
        codes.add(new Code("QR_CODE", BarcodeFormat.QR_CODE, binaryAsLatin1, null, binary)
                .hint(EncodeHintType.CHARACTER_SET, "ISO-8859-1")
                .hint(EncodeHintType.ERROR_CORRECTION, ErrorCorrectionLevel.M));
        codes.add(text("DATAMATRIX", BarcodeFormat.DATA_MATRIX, "DataMatrix Größe 12345"));
        codes.add(text("AZTEC", BarcodeFormat.AZTEC, "Aztec code, Ärger 2024"));
        codes.add(utf8("PDF417", BarcodeFormat.PDF_417, "PDF417 Ωμέγα 0123456789"));
        codes.add(text("CODE_128", BarcodeFormat.CODE_128, "Code128-Zel-42"));
        codes.add(text("CODE_39", BarcodeFormat.CODE_39, "CODE39-ZEL"));
        codes.add(text("CODE_93", BarcodeFormat.CODE_93, "CODE93 ZEL"));
        codes.add(text("EAN_13", BarcodeFormat.EAN_13, "5901234123457"));
        codes.add(text("EAN_8", BarcodeFormat.EAN_8, "96385074"));
        codes.add(text("UPC_A", BarcodeFormat.UPC_A, "036000291452"));
        codes.add(text("UPC_E", BarcodeFormat.UPC_E, "01234565"));
        codes.add(text("ITF", BarcodeFormat.ITF, "00012345678905"));
        codes.add(new Code("CODABAR", BarcodeFormat.CODABAR, "A40156-9$B", "40156-9$",
                "40156-9$".getBytes(StandardCharsets.ISO_8859_1)));
        return codes;
    }

    public static void main(String[] args) throws Exception {
        Path out = Path.of(args.length > 0 ? args[0] : "samples");
        Files.createDirectories(out);
        MANIFEST.append("{\"samples\": [\n");
        Random random = new Random(20240611L);

        // One code per symbology, upright, on white.
        List<Code> all = symbologies();
        for (int i = 0; i < all.size(); i++) {
            Code code = all.get(i);
            Tile tile = new Tile(code);
            Canvas canvas = new Canvas(tile.width + 160, tile.height + 160, 255);
            canvas.place(tile, AffineTransform.getTranslateInstance(80, 80));
            canvas.save(out, String.format(Locale.ROOT, "sym-%02d-%s.png", i, code.format.toLowerCase(Locale.ROOT)));
        }

        // A QR code and a Code 128 turned by quarter turns.
        Code rotatedQr = text("QR_CODE", BarcodeFormat.QR_CODE, "turned QR code");
        Code rotatedBars = text("CODE_128", BarcodeFormat.CODE_128, "TURNED-128");
        for (int degrees = 0; degrees < 360; degrees += 90) {
            Canvas canvas = new Canvas(800, 800, 255);
            for (Code code : List.of(rotatedQr, rotatedBars)) {
                Tile tile = new Tile(code, code == rotatedQr ? 6 : 2);
                double cx = code == rotatedQr ? 220 : 500, cy = code == rotatedQr ? 220 : 500;
                AffineTransform at = AffineTransform.getTranslateInstance(cx, cy);
                at.quadrantRotate(degrees / 90);
                at.translate(-Math.floor(tile.width / 2.0), -Math.floor(tile.height / 2.0));
                canvas.place(tile, at);
            }
            canvas.save(out, String.format(Locale.ROOT, "rotated-%03d.png", degrees));
        }

        // A photo: a QR code in perspective on a grey, noisy background, with uneven light.
        {
            Canvas canvas = new Canvas(800, 600, 150);
            Tile tile = new Tile(text("QR_CODE", BarcodeFormat.QR_CODE, "https://example.invalid/photo?id=42"), 8);
            canvas.warp(tile, new double[] {250, 120, 590, 170, 560, 500, 210, 450});
            canvas.shade(random, 30, 12);
            canvas.save(out, "photo-perspective.png");
        }

        // Several codes in one image: the main scanning sample.
        {
            Canvas canvas = new Canvas(1300, 900, 245);
            Code[] codes = {
                text("QR_CODE", BarcodeFormat.QR_CODE, "Zel sample: several codes"),
                text("DATAMATRIX", BarcodeFormat.DATA_MATRIX, "DM-0042"),
                text("AZTEC", BarcodeFormat.AZTEC, "Aztec in a crowd"),
                text("CODE_128", BarcodeFormat.CODE_128, "SHIP-2024-0611"),
                text("EAN_13", BarcodeFormat.EAN_13, "4006381333931"),
                text("PDF417", BarcodeFormat.PDF_417, "PDF417 boarding pass 7A"),
            };
            double[][] at = {{110, 60}, {520, 90}, {880, 80}, {80, 480}, {760, 460}, {640, 700}};
            for (int i = 0; i < codes.length; i++) {
                Tile tile = new Tile(codes[i], i == 3 || i == 4 ? 3 : i == 5 ? 2 : 6);
                AffineTransform t = AffineTransform.getTranslateInstance(at[i][0], at[i][1]);
                if (i == 0) { // one code turned a little, drawn by a bilinear warp
                    t.rotate(Math.toRadians(12));
                    double[] quad = new double[8];
                    t.transform(new double[] {0, 0, tile.width, 0, tile.width, tile.height, 0, tile.height}, 0, quad,
                            0, 4);
                    canvas.warp(tile, quad);
                    continue;
                }
                canvas.place(tile, t);
            }
            canvas.save(out, "several.png");
        }

        // A document page on a desk: a light page in perspective on a dark, grainy surface.
        {
            Canvas canvas = new Canvas(1000, 750, 70);
            canvas.grain(random, 25);
            Page page = new Page(600, 800, random);
            double[] corners = {330, 50, 730, 95, 775, 700, 265, 685};
            canvas.warp(page.tile, corners);
            canvas.shade(random, 0, 5);
            canvas.document = corners;
            canvas.save(out, "document.png");
        }
        MANIFEST.append("\n]}\n");
        Files.writeString(out.resolve("manifest.json"), MANIFEST.toString(), StandardCharsets.US_ASCII);
    }

    /** A code drawn module by module, {@code scale} pixels a module (1D codes 100 pixels high). */
    static final class Tile {
        final BufferedImage image;
        final int width;
        final int height;
        final List<Code> codes = new ArrayList<>();
        final List<double[]> corners = new ArrayList<>(); // in tile coordinates

        Tile(Code code) throws WriterException {
            this(code, defaultScale(code.zxing));
        }

        Tile(Code code, int scale) throws WriterException {
            BitMatrix m = new MultiFormatWriter().encode(code.content, code.zxing, 0, 0, code.hints);
            boolean linear = m.getHeight() == 1;
            width = m.getWidth() * scale;
            height = linear ? 100 : m.getHeight() * scale;
            image = new BufferedImage(width, height, BufferedImage.TYPE_BYTE_GRAY);
            Graphics2D g = image.createGraphics();
            g.setColor(Color.WHITE);
            g.fillRect(0, 0, width, height);
            g.setColor(Color.BLACK);
            for (int y = 0; y < m.getHeight(); y++) {
                for (int x = 0; x < m.getWidth(); x++) {
                    if (m.get(x, y)) {
                        g.fillRect(x * scale, linear ? 0 : y * scale, scale, linear ? height : scale);
                    }
                }
            }
            g.dispose();
            codes.add(code);
            corners.add(new double[] {0, 0, width, 0, width, height, 0, height});
        }

        Tile(BufferedImage image) {
            this.image = image;
            width = image.getWidth();
            height = image.getHeight();
        }

        static int defaultScale(BarcodeFormat f) {
            switch (f) {
                case QR_CODE:
                case DATA_MATRIX:
                case AZTEC:
                    return 6;
                case PDF_417:
                    return 2;
                default:
                    return 3;
            }
        }
    }

    /** A document page: a white sheet with lines of "text" and a QR code. */
    static final class Page {
        final Tile tile;

        Page(int w, int h, Random random) throws WriterException {
            BufferedImage image = new BufferedImage(w, h, BufferedImage.TYPE_BYTE_GRAY);
            Graphics2D g = image.createGraphics();
            g.setColor(new Color(240, 240, 240));
            g.fillRect(0, 0, w, h);
            g.setColor(new Color(40, 40, 40));
            g.fillRect(60, 60, 300, 26); // a heading
            for (int y = 130; y < h - 220; y += 34) {
                int x = 60;
                while (x < w - 80) {
                    int word = 20 + random.nextInt(70);
                    g.fillRect(x, y, Math.min(word, w - 60 - x), 12);
                    x += word + 12;
                }
            }
            Tile qr = new Tile(text("QR_CODE", BarcodeFormat.QR_CODE, "INVOICE 2024-0611"), 5);
            int qx = w - 60 - qr.width, qy = h - 60 - qr.height;
            g.drawImage(qr.image, qx, qy, null);
            g.dispose();
            tile = new Tile(image);
            tile.codes.add(qr.codes.get(0));
            tile.corners.add(new double[] {qx, qy, qx + qr.width, qy, qx + qr.width, qy + qr.height, qx, qy + qr.height});
        }
    }

    /** An 8-bit gray picture with the codes placed on it and their corners. */
    static final class Canvas {
        final BufferedImage image;
        final List<Code> codes = new ArrayList<>();
        final List<double[]> corners = new ArrayList<>();
        double[] document;

        Canvas(int w, int h, int gray) {
            image = new BufferedImage(w, h, BufferedImage.TYPE_BYTE_GRAY);
            Graphics2D g = image.createGraphics();
            g.setColor(new Color(gray, gray, gray));
            g.fillRect(0, 0, w, h);
            g.dispose();
        }

        void place(Tile tile, AffineTransform at) {
            Graphics2D g = image.createGraphics();
            g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, RenderingHints.VALUE_INTERPOLATION_BILINEAR);
            g.drawImage(tile.image, at, null);
            g.dispose();
            for (int i = 0; i < tile.codes.size(); i++) {
                double[] c = tile.corners.get(i), placed = new double[8];
                for (int k = 0; k < 4; k++) {
                    Point2D p = at.transform(new Point2D.Double(c[2 * k], c[2 * k + 1]), null);
                    placed[2 * k] = p.getX();
                    placed[2 * k + 1] = p.getY();
                }
                codes.add(tile.codes.get(i));
                corners.add(placed);
            }
        }

        /** The tile warped (perspective, bilinear) so that its corners land on {@code quad}. */
        void warp(Tile tile, double[] quad) {
            double[] toQuad = Homography.multiply(Homography.squareToQuad(quad),
                    new double[] {1.0 / tile.width, 0, 0, 0, 1.0 / tile.height, 0, 0, 0, 1});
            double[] back = Homography.invert(toQuad);
            int w = image.getWidth(), h = image.getHeight();
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    double[] p = Homography.apply(back, x + 0.5, y + 0.5);
                    double u = p[0] - 0.5, v = p[1] - 0.5;
                    if (u < -0.5 || v < -0.5 || u > tile.width - 0.5 || v > tile.height - 0.5) {
                        continue;
                    }
                    image.getRaster().setSample(x, y, 0, sample(tile.image, u, v));
                }
            }
            for (int i = 0; i < tile.codes.size(); i++) {
                double[] c = tile.corners.get(i), placed = new double[8];
                for (int k = 0; k < 4; k++) {
                    double[] p = Homography.apply(toQuad, c[2 * k], c[2 * k + 1]);
                    placed[2 * k] = p[0];
                    placed[2 * k + 1] = p[1];
                }
                codes.add(tile.codes.get(i));
                corners.add(placed);
            }
        }

        /** Light falling off from left to right by {@code falloff} levels, and noise of {@code noise} levels. */
        void shade(Random random, int falloff, int noise) {
            int w = image.getWidth(), h = image.getHeight();
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    int v = image.getRaster().getSample(x, y, 0);
                    v = v - falloff * x / w + (noise == 0 ? 0 : random.nextInt(2 * noise + 1) - noise);
                    image.getRaster().setSample(x, y, 0, Math.max(0, Math.min(255, v)));
                }
            }
        }

        /** A wood-like grain: horizontal streaks. */
        void grain(Random random, int depth) {
            int w = image.getWidth(), h = image.getHeight();
            double phase = random.nextDouble() * 6;
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    double streak = Math.sin(y * 0.21 + Math.sin(x * 0.013 + phase) * 3) * depth / 2.0;
                    int v = image.getRaster().getSample(x, y, 0) + (int) streak;
                    image.getRaster().setSample(x, y, 0, Math.max(0, Math.min(255, v)));
                }
            }
        }

        void save(Path dir, String name) throws IOException {
            ImageIO.write(image, "png", dir.resolve(name).toFile());
            StringBuilder m = MANIFEST;
            m.append(sFirst ? "  " : ",\n  ");
            sFirst = false;
            m.append("{\"file\": \"").append(name).append("\", \"width\": ").append(image.getWidth())
                    .append(", \"height\": ").append(image.getHeight()).append(", \"codes\": [");
            for (int i = 0; i < codes.size(); i++) {
                Code c = codes.get(i);
                m.append(i == 0 ? "" : ", ").append("{\"format\": \"").append(c.format).append("\", \"text\": ")
                        .append(c.expectedText == null ? "null" : json(c.expectedText)).append(", \"bytes\": \"")
                        .append(Base64.getEncoder().encodeToString(c.expectedBytes)).append("\", \"corners\": ")
                        .append(points(corners.get(i))).append('}');
            }
            m.append(']');
            if (document != null) {
                m.append(", \"document\": ").append(points(document));
            }
            m.append('}');
        }

        static String points(double[] q) {
            return String.format(Locale.ROOT, "[[%.1f, %.1f], [%.1f, %.1f], [%.1f, %.1f], [%.1f, %.1f]]",
                    q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
        }
    }

    static int sample(BufferedImage img, double u, double v) {
        int w = img.getWidth(), h = img.getHeight();
        u = Math.max(0, Math.min(w - 1, u));
        v = Math.max(0, Math.min(h - 1, v));
        int x0 = (int) u, y0 = (int) v, x1 = Math.min(w - 1, x0 + 1), y1 = Math.min(h - 1, y0 + 1);
        double fx = u - x0, fy = v - y0;
        double top = img.getRaster().getSample(x0, y0, 0) * (1 - fx) + img.getRaster().getSample(x1, y0, 0) * fx;
        double bottom = img.getRaster().getSample(x0, y1, 0) * (1 - fx) + img.getRaster().getSample(x1, y1, 0) * fx;
        return (int) Math.round(top * (1 - fy) + bottom * fy);
    }

    /** A JSON string literal, ASCII only. */
    static String json(String s) {
        StringBuilder b = new StringBuilder("\"");
        for (char c : s.toCharArray()) {
            if (c == '"' || c == '\\') {
                b.append('\\').append(c);
            } else if (c < 0x20 || c > 0x7e) {
                b.append(String.format(Locale.ROOT, "\\u%04x", (int) c));
            } else {
                b.append(c);
            }
        }
        return b.append('"').toString();
    }
}
