package zelcorpus;

import com.google.zxing.BarcodeFormat;
import com.google.zxing.EncodeHintType;
import com.google.zxing.MultiFormatWriter;
import com.google.zxing.WriterException;
import com.google.zxing.common.BitMatrix;
import com.google.zxing.oned.UPCEReader;
import com.norvantic.core.imaging.Homography;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.EnumMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Random;
import javax.imageio.IIOImage;
import javax.imageio.ImageIO;
import javax.imageio.ImageWriteParam;
import javax.imageio.ImageWriter;
import javax.imageio.stream.ImageOutputStream;

/**
 * Draws a corpus of phone-like photos of barcodes from a seed: codes of the 13 symbologies ZXing writes, on paper
 * with a quiet zone, placed in perspective on a background, then degraded. Each image depends only on the seed,
 * its degradation, its symbology and its variant, so any subset can be drawn alone and gives the same files.
 *
 * <p>Usage: {@code java zelcorpus.CorpusGenerator OUT_DIR SEED WHAT[,WHAT...]}, each WHAT a degradation (every
 * symbology and variant of it), {@code all} (every degradation) or one image, {@code DEGRADATION:SYMBOLOGY:VARIANT}.
 * Writes the images and {@code manifest.json}: for each file its degradation and its codes (format name, the exact
 * text a reader must give, the four corners of the symbol clockwise from its own top-left).
 *
 * <p>The degradations: {@code clean} (upright, a few degrees off), {@code inverted} (the clean image, light on dark),
 * {@code rotated} (any angle), {@code small} (small modules in a 1920×1080 frame), {@code blur}, {@code noise},
 * {@code perspective}, {@code low_contrast}, {@code uneven_light} (a gradient and a hard shadow), {@code jpeg}
 * (strong compression), {@code dense} (long contents), {@code mixed} (any angle, blur, noise and JPEG together),
 * {@code multiple} (three codes in one image) and {@code none} (clutter, no code: only false positives count). Three
 * more, for single cases and outside {@code all}: {@code upside_down} (turned a half), {@code addon} (an EAN-13
 * code with a two-digit add-on, which is not part of what a reader must give) and {@code labels} (a sheet of four
 * identical labels).
 */
public final class CorpusGenerator {
    static final String[] SYMBOLOGIES = {"QR_CODE", "DATAMATRIX", "AZTEC", "PDF417", "CODE_128", "CODE_39", "CODE_93",
        "EAN_13", "EAN_8", "UPC_A", "UPC_E", "ITF", "CODABAR"};
    static final String[] DEGRADATIONS = {"clean", "inverted", "rotated", "small", "blur", "noise", "perspective",
        "low_contrast", "uneven_light", "jpeg", "dense", "mixed", "multiple", "none"};
    static final int VARIANTS = 2;

    private CorpusGenerator() {}

    public static void main(String[] args) throws Exception {
        Path out = Path.of(args[0]);
        long seed = Long.parseLong(args[1]);
        List<String> wanted = args[2].equals("all") ? List.of(DEGRADATIONS) : List.of(args[2].split(","));
        Files.createDirectories(out);
        List<String> entries = new ArrayList<>();
        for (String what : wanted) {
            String[] parts = what.split(":"); // a degradation, or one image: DEGRADATION:SYMBOLOGY:VARIANT
            for (int s = 0; s < SYMBOLOGIES.length; s++) {
                for (int v = 0; v < VARIANTS; v++) {
                    if (parts.length == 3 && !(SYMBOLOGIES[s].equals(parts[1]) && v == Integer.parseInt(parts[2]))) {
                        continue;
                    }
                    Scene scene = scene(seed, parts[0], s, v);
                    String name = String.format(Locale.ROOT, "%s-%02d-%s-%d.%s", parts[0], s,
                            SYMBOLOGIES[s].toLowerCase(Locale.ROOT), v, scene.jpegQuality > 0 ? "jpg" : "png");
                    scene.save(out.resolve(name));
                    entries.add(scene.json(name, parts[0]));
                }
            }
        }
        String manifest = "{\"images\": [\n  " + String.join(",\n  ", entries) + "\n]}\n";
        Files.writeString(out.resolve("manifest.json"), manifest, StandardCharsets.US_ASCII);
    }

    static Random random(long seed, String degradation, int symbology, int variant) {
        return new Random(seed * 1_000_003L + degradation.hashCode() * 7919L + symbology * 131L + variant);
    }

    /** The image of one degradation, symbology and variant. */
    static Scene scene(long seed, String degradation, int s, int v) throws WriterException {
        Random r = random(seed, degradation, s, v);
        String symbology = SYMBOLOGIES[s];
        switch (degradation) {
            case "inverted": {
                Scene scene = scene(seed, "clean", s, v);
                scene.invert();
                return scene;
            }
            case "none": {
                Scene scene = new Scene(800, 600, r);
                scene.clutter(r, 40);
                scene.noise(r, 4);
                return scene;
            }
            case "frame": { // a 1920x1080 camera frame without a code (the barcode benchmark's, not the tests')
                Scene scene = new Scene(1920, 1080, r);
                scene.clutter(r, 60);
                scene.noise(r, 4);
                return scene;
            }
            case "multiple": {
                Scene scene = new Scene(1280, 960, r);
                scene.clutter(r, 8);
                List<double[]> taken = new ArrayList<>();
                for (int k = 0; k < 3; k++) {
                    String f = SYMBOLOGIES[(s + k * (1 + r.nextInt(5))) % SYMBOLOGIES.length];
                    Symbol symbol = new Symbol(f, r, false);
                    double module = symbol.linear ? 2 + r.nextDouble() : 3 + r.nextDouble() * 2;
                    for (int attempt = 0; attempt < 50; attempt++) {
                        double[] quad = symbol.place(r, scene.width, scene.height, module, r.nextDouble() * 16 - 8, 0);
                        if (quad != null && taken.stream().noneMatch(t -> overlaps(t, symbol.paper(quad)))) {
                            taken.add(symbol.paper(quad));
                            scene.draw(symbol, quad, r);
                            break;
                        }
                    }
                }
                scene.noise(r, 5);
                return scene;
            }
            case "upside_down": { // the clean image turned a half
                Symbol symbol = new Symbol(symbology, r, false);
                Scene scene = new Scene(800, 600, r);
                double module = symbol.linear ? 2.5 : 4;
                double[] quad = null;
                for (double m = module; quad == null; m *= 0.9) {
                    quad = symbol.place(r, scene.width, scene.height, m, 177 + r.nextDouble() * 6, 0);
                }
                scene.draw(symbol, quad, r);
                scene.noise(r, 3);
                return scene;
            }
            case "labels": { // a sheet of four identical labels: one code drawn in each quarter, a few degrees off
                Symbol symbol = new Symbol(symbology, r, false);
                Scene scene = new Scene(1280, 960, r);
                double module = symbol.linear ? 2.5 : 4, angle = r.nextDouble() * 6 - 3;
                double[][] quads = new double[4][];
                boolean fits = false;
                for (double m = module; !fits; m *= 0.9) {
                    fits = true;
                    for (int k = 0; k < 4; k++) {
                        quads[k] = symbol.place(r, scene.width / 2, scene.height / 2, m, angle, 0);
                        fits &= quads[k] != null;
                    }
                }
                for (int k = 0; k < 4; k++) {
                    for (int i = 0; i < 8; i += 2) {
                        quads[k][i] += (k % 2) * scene.width / 2.0;
                        quads[k][i + 1] += (k / 2) * scene.height / 2.0;
                    }
                    scene.draw(symbol, quads[k], r);
                }
                scene.noise(r, 3);
                return scene;
            }
            case "addon": { // an EAN-13 code with a two-digit add-on after it
                Symbol symbol = new Symbol("EAN_13", r, false).withAddOn(r.nextInt(100), 9);
                Scene scene = new Scene(800, 600, r);
                scene.draw(symbol, symbol.place(r, scene.width, scene.height, 3, r.nextDouble() * 6 - 3, 0), r);
                scene.noise(r, 3);
                return scene;
            }
            default:
                break;
        }
        boolean dense = degradation.equals("dense");
        Symbol symbol = new Symbol(symbology, r, dense);
        boolean small = degradation.equals("small");
        Scene scene = small ? new Scene(1920, 1080, r) : new Scene(800, 600, r);
        scene.clutter(r, small ? 20 : 6);
        double module = symbol.linear ? 2 + r.nextDouble() * 1.5 : 3 + r.nextDouble() * 2.5;
        if (small) {
            module = symbol.linear ? 1.4 + r.nextDouble() * 0.6 : 2 + r.nextDouble() * 0.8;
        } else if (dense) {
            module = symbol.linear ? 1.6 + r.nextDouble() * 0.6 : 2.2 + r.nextDouble() * 0.8;
        }
        double angle = r.nextDouble() * 6 - 3, skew = 0;
        if (degradation.equals("rotated") || degradation.equals("mixed")) {
            angle = r.nextDouble() * 360;
        } else if (degradation.equals("perspective")) {
            angle = r.nextDouble() * 40 - 20;
            skew = 0.18 + r.nextDouble() * 0.12;
        }
        double[] quad = null;
        for (double m = module; quad == null; m *= 0.9) {
            quad = symbol.place(r, scene.width, scene.height, m, angle, skew);
            module = m;
        }
        scene.draw(symbol, quad, r);
        switch (degradation) {
            case "blur":
                scene.blur(module * (0.45 + r.nextDouble() * 0.25));
                scene.noise(r, 3);
                break;
            case "noise":
                scene.noise(r, 10 + r.nextInt(12));
                break;
            case "low_contrast":
                scene.contrast(0.16 + r.nextDouble() * 0.08);
                scene.noise(r, 2);
                break;
            case "uneven_light":
                scene.unevenLight(r);
                scene.noise(r, 3);
                break;
            case "jpeg":
                scene.noise(r, 4);
                scene.jpegQuality = 8 + r.nextInt(10);
                break;
            case "mixed":
                scene.blur(module * 0.35);
                scene.noise(r, 10);
                scene.jpegQuality = 35;
                break;
            default:
                scene.noise(r, 3);
                break;
        }
        return scene;
    }

    static boolean overlaps(double[] a, double[] b) {
        double[] ba = box(a), bb = box(b);
        return ba[0] < bb[2] + 20 && bb[0] < ba[2] + 20 && ba[1] < bb[3] + 20 && bb[1] < ba[3] + 20;
    }

    static double[] box(double[] q) {
        double[] b = {Double.MAX_VALUE, Double.MAX_VALUE, -Double.MAX_VALUE, -Double.MAX_VALUE};
        for (int i = 0; i < 4; i++) {
            b[0] = Math.min(b[0], q[2 * i]);
            b[1] = Math.min(b[1], q[2 * i + 1]);
            b[2] = Math.max(b[2], q[2 * i]);
            b[3] = Math.max(b[3], q[2 * i + 1]);
        }
        return b;
    }

    /** A code: its modules, what a reader must give, and the quiet zone it is printed with. */
    static final class Symbol {
        final String format;
        final String text;
        final BitMatrix modules;
        final boolean linear;
        final int columns;
        final int rows; // bar height in modules for a linear code
        final int quiet;
        BitMatrix addOn; // drawn after the code, not part of it
        int addOnStart;

        Symbol(String format, Random r, boolean dense) throws WriterException {
            this.format = format;
            String[] content = content(format, r, dense);
            text = content[1];
            Map<EncodeHintType, Object> hints = new EnumMap<>(EncodeHintType.class);
            hints.put(EncodeHintType.MARGIN, 0);
            if (format.equals("PDF417")) {
                hints.put(EncodeHintType.ERROR_CORRECTION, 2 + r.nextInt(2));
            }
            modules = new MultiFormatWriter().encode(content[0], BarcodeFormat.valueOf(zxingName(format)), 0, 0,
                    hints);
            linear = modules.getHeight() == 1;
            columns = modules.getWidth();
            rows = linear ? Math.max(24, (int) (columns * (0.25 + r.nextDouble() * 0.3))) : modules.getHeight();
            quiet = linear ? 10 : 4;
        }

        /** Dark at module (x, y) of the symbol's own frame; false in the quiet zone. */
        boolean dark(double x, double y) {
            if (addOn != null && x >= addOnStart && x < addOnStart + addOn.getWidth() && y >= 0 && y < rows) {
                return addOn.get((int) x - addOnStart, 0);
            }
            if (x < 0 || y < 0 || x >= columns || y >= rows) {
                return false;
            }
            return modules.get((int) x, linear ? 0 : (int) y);
        }

        /** Modules past the code's right edge that are drawn (an add-on), 0 without. */
        int extra() {
            return addOn == null ? 0 : addOnStart + addOn.getWidth() - columns;
        }

        /** The code with a two-digit EAN add-on {@code gap} modules after it. */
        Symbol withAddOn(int value, int gap) {
            String[] l = {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011",
                "0110111", "0001011"};
            StringBuilder bits = new StringBuilder("1011");
            int[] digits = {value / 10, value % 10};
            for (int i = 0; i < 2; i++) {
                boolean g = ((value % 4) >> (1 - i) & 1) == 1; // parity by the value modulo 4: LL, LG, GL, GG
                String code = l[digits[i]];
                if (g) { // the G pattern: the L pattern's complement, reversed
                    StringBuilder c = new StringBuilder();
                    for (int k = 6; k >= 0; k--) {
                        c.append(code.charAt(k) == '0' ? '1' : '0');
                    }
                    code = c.toString();
                }
                bits.append(code).append(i == 0 ? "01" : "");
            }
            addOn = new BitMatrix(bits.length(), 1);
            for (int i = 0; i < bits.length(); i++) {
                if (bits.charAt(i) == '1') {
                    addOn.set(i, 0);
                }
            }
            addOnStart = columns + gap;
            return this;
        }

        /**
         * The symbol's corners in the image when drawn {@code module} pixels a module at {@code angle} degrees, with
         * the far edge shrunk by {@code skew} (perspective), somewhere inside the frame; null when it does not fit.
         */
        double[] place(Random r, int w, int h, double module, double angle, double skew) {
            double sw = columns * module, sh = rows * module;
            double a = Math.toRadians(angle), c = Math.cos(a), s = Math.sin(a);
            double[] local = {-sw / 2, -sh / 2, sw / 2, -sh / 2, sw / 2, sh / 2, -sw / 2, sh / 2};
            if (skew > 0) { // the far (top) edge narrower, as a code seen from below
                local[0] *= 1 - skew;
                local[2] *= 1 - skew;
            }
            double[] rotated = new double[8];
            for (int i = 0; i < 4; i++) {
                rotated[2 * i] = c * local[2 * i] - s * local[2 * i + 1];
                rotated[2 * i + 1] = s * local[2 * i] + c * local[2 * i + 1];
            }
            double[] paper = paper(rotated);
            double[] pb = box(paper);
            double cxMin = 4 - pb[0], cxMax = w - 4 - pb[2], cyMin = 4 - pb[1], cyMax = h - 4 - pb[3];
            if (cxMin > cxMax || cyMin > cyMax) {
                return null;
            }
            double cx = cxMin + r.nextDouble() * (cxMax - cxMin), cy = cyMin + r.nextDouble() * (cyMax - cyMin);
            for (int i = 0; i < 4; i++) {
                rotated[2 * i] += cx;
                rotated[2 * i + 1] += cy;
            }
            return rotated;
        }

        /** The paper around a symbol drawn at {@code quad}: the quiet zone and two modules more. */
        double[] paper(double[] quad) {
            double[] h = toImage(quad);
            double m = quiet + 2;
            double right = columns + extra() + m;
            double[] corners = {-m, -m, right, -m, right, rows + m, -m, rows + m};
            double[] out = new double[8];
            for (int i = 0; i < 4; i++) {
                double[] p = Homography.apply(h, corners[2 * i], corners[2 * i + 1]);
                out[2 * i] = p[0];
                out[2 * i + 1] = p[1];
            }
            return out;
        }

        /** Symbol modules to image pixels. */
        double[] toImage(double[] quad) {
            return Homography.multiply(Homography.squareToQuad(quad),
                    new double[] {1.0 / columns, 0, 0, 0, 1.0 / rows, 0, 0, 0, 1});
        }
    }

    static String zxingName(String format) {
        switch (format) {
            case "DATAMATRIX":
                return "DATA_MATRIX";
            case "PDF417":
                return "PDF_417";
            default:
                return format;
        }
    }

    /** What to write into a code, and the text a reader gives for it. */
    static String[] content(String format, Random r, boolean dense) {
        String words = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -.:/";
        switch (format) {
            case "QR_CODE":
            case "DATAMATRIX":
            case "AZTEC":
            case "PDF417": {
                String t = chars(words, r, dense ? 140 + r.nextInt(120) : 8 + r.nextInt(40));
                return new String[] {t, t};
            }
            case "CODE_128": {
                String t = chars(words, r, dense ? 24 + r.nextInt(8) : 5 + r.nextInt(10));
                return new String[] {t, t};
            }
            case "CODE_39":
            case "CODE_93": {
                String t = chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-. $/+%", r,
                        dense ? 20 + r.nextInt(6) : 4 + r.nextInt(8)).trim();
                t = t.isEmpty() ? "ZEL" : t;
                return new String[] {t, t};
            }
            case "EAN_13": // one starting with 0 is a UPC-A code
                return withCheck((1 + r.nextInt(9)) + digits(r, 11));
            case "EAN_8":
                return withCheck(digits(r, 7));
            case "UPC_A":
                return withCheck(digits(r, 11));
            case "UPC_E": {
                String body = "0" + digits(r, 6);
                String upca = UPCEReader.convertUPCEtoUPCA(body + "0");
                String t = body + checkDigit(upca.substring(0, 11));
                return new String[] {t, t};
            }
            case "ITF": {
                String t = digits(r, dense ? 14 : 6 + 2 * r.nextInt(4));
                return new String[] {t, t};
            }
            case "CODABAR": {
                String t = chars("0123456789-$:/.+", r, dense ? 18 + r.nextInt(6) : 5 + r.nextInt(8));
                return new String[] {"A" + t + "B", t};
            }
            default:
                throw new IllegalArgumentException(format);
        }
    }

    static String chars(String alphabet, Random r, int n) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < n; i++) {
            b.append(alphabet.charAt(r.nextInt(alphabet.length())));
        }
        return b.toString();
    }

    static String digits(Random r, int n) {
        return chars("0123456789", r, n);
    }

    static String[] withCheck(String body) {
        String t = body + checkDigit(body);
        return new String[] {t, t};
    }

    /** The EAN/UPC check digit of the digits before it. */
    static int checkDigit(String body) {
        int sum = 0;
        for (int i = body.length() - 1, weight = 3; i >= 0; i--, weight = 4 - weight) {
            sum += (body.charAt(i) - '0') * weight;
        }
        return (10 - sum % 10) % 10;
    }

    /** A gray picture (levels as doubles) with the codes drawn on it. */
    static final class Scene {
        final int width;
        final int height;
        final double[] pixels;
        final List<String> codes = new ArrayList<>();
        int jpegQuality;

        Scene(int w, int h, Random r) {
            width = w;
            height = h;
            pixels = new double[w * h];
            double base = 120 + r.nextInt(80), gx = r.nextDouble() * 40 - 20, gy = r.nextDouble() * 40 - 20;
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    pixels[y * w + x] = base + gx * x / w + gy * y / h;
                }
            }
        }

        /** Dark and light blocks: print, shapes and shadows that are not codes. */
        void clutter(Random r, int count) {
            for (int i = 0; i < count; i++) {
                int w = 10 + r.nextInt(width / 4), h = 4 + r.nextInt(height / 8);
                int x0 = r.nextInt(width - w), y0 = r.nextInt(height - h);
                double level = r.nextInt(230);
                boolean text = r.nextBoolean();
                for (int y = y0; y < y0 + h; y++) {
                    for (int x = x0; x < x0 + w; x++) {
                        if (!text || ((x - x0) / 7 + (y - y0) / 9) % 3 != 0) {
                            pixels[y * width + x] = level;
                        }
                    }
                }
            }
        }

        /** The symbol at {@code quad} on its paper, supersampled 3×3, ink and paper of random levels. */
        void draw(Symbol symbol, double[] quad, Random r) {
            double[] toImage = symbol.toImage(quad);
            double[] toSymbol = Homography.invert(toImage);
            double[] b = box(symbol.paper(quad));
            double ink = 10 + r.nextInt(50), paper = 205 + r.nextInt(45);
            double m = symbol.quiet + 2;
            for (int y = Math.max(0, (int) b[1]); y < Math.min(height, (int) b[3] + 2); y++) {
                for (int x = Math.max(0, (int) b[0]); x < Math.min(width, (int) b[2] + 2); x++) {
                    double sum = 0;
                    int inside = 0;
                    for (int sy = 0; sy < 3; sy++) {
                        for (int sx = 0; sx < 3; sx++) {
                            double[] p = Homography.apply(toSymbol, x + (sx + 0.5) / 3, y + (sy + 0.5) / 3);
                            if (p[0] >= -m && p[1] >= -m && p[0] < symbol.columns + symbol.extra() + m
                                    && p[1] < symbol.rows + m) {
                                inside++;
                                sum += symbol.dark(p[0], p[1]) ? ink : paper;
                            }
                        }
                    }
                    if (inside > 0) {
                        int i = y * width + x;
                        pixels[i] = (sum + pixels[i] * (9 - inside)) / 9;
                    }
                }
            }
            codes.add(String.format(Locale.ROOT, "{\"format\": \"%s\", \"text\": %s, \"corners\": %s}", symbol.format,
                    quoted(symbol.text), points(quad)));
        }

        void invert() {
            for (int i = 0; i < pixels.length; i++) {
                pixels[i] = 255 - pixels[i];
            }
        }

        void noise(Random r, double sigma) {
            for (int i = 0; i < pixels.length; i++) {
                pixels[i] += r.nextGaussian() * sigma;
            }
        }

        /** Levels pulled towards their middle: {@code k} of the original contrast is left. */
        void contrast(double k) {
            double mid = 110;
            for (int i = 0; i < pixels.length; i++) {
                pixels[i] = mid + (pixels[i] - mid) * k;
            }
        }

        /** Light falling off across the frame, and a hard-edged shadow over part of it. */
        void unevenLight(Random r) {
            double a = r.nextDouble() * Math.PI * 2, ca = Math.cos(a), sa = Math.sin(a);
            double b = r.nextDouble() * Math.PI * 2, cb = Math.cos(b), sb = Math.sin(b);
            double cut = (r.nextDouble() - 0.5) * 0.3, depth = 0.45 + r.nextDouble() * 0.15;
            for (int y = 0; y < height; y++) {
                for (int x = 0; x < width; x++) {
                    double u = (x - width / 2.0) / width, v = (y - height / 2.0) / height;
                    double light = 0.75 + 0.5 * (u * ca + v * sa);
                    if (u * cb + v * sb > cut) {
                        light *= depth;
                    }
                    pixels[y * width + x] *= Math.max(0.2, light);
                }
            }
        }

        /** A Gaussian blur of standard deviation {@code sigma} pixels. */
        void blur(double sigma) {
            int radius = (int) Math.ceil(sigma * 3);
            double[] kernel = new double[2 * radius + 1];
            double total = 0;
            for (int i = -radius; i <= radius; i++) {
                kernel[i + radius] = Math.exp(-i * i / (2 * sigma * sigma));
                total += kernel[i + radius];
            }
            for (int i = 0; i < kernel.length; i++) {
                kernel[i] /= total;
            }
            double[] tmp = new double[pixels.length];
            for (int pass = 0; pass < 2; pass++) {
                double[] src = pass == 0 ? pixels : tmp, dst = pass == 0 ? tmp : pixels;
                for (int y = 0; y < height; y++) {
                    for (int x = 0; x < width; x++) {
                        double sum = 0;
                        for (int k = -radius; k <= radius; k++) {
                            int sx = pass == 0 ? Math.max(0, Math.min(width - 1, x + k)) : x;
                            int sy = pass == 1 ? Math.max(0, Math.min(height - 1, y + k)) : y;
                            sum += src[sy * width + sx] * kernel[k + radius];
                        }
                        dst[y * width + x] = sum;
                    }
                }
            }
        }

        void save(Path path) throws IOException {
            BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_BYTE_GRAY);
            for (int y = 0; y < height; y++) {
                for (int x = 0; x < width; x++) {
                    int v = (int) Math.round(pixels[y * width + x]);
                    image.getRaster().setSample(x, y, 0, Math.max(0, Math.min(255, v)));
                }
            }
            if (jpegQuality == 0) {
                ImageIO.write(image, "png", path.toFile());
                return;
            }
            ImageWriter writer = ImageIO.getImageWritersByFormatName("jpeg").next();
            ImageWriteParam param = writer.getDefaultWriteParam();
            param.setCompressionMode(ImageWriteParam.MODE_EXPLICIT);
            param.setCompressionQuality(jpegQuality / 100f);
            try (ImageOutputStream stream = ImageIO.createImageOutputStream(path.toFile())) {
                writer.setOutput(stream);
                writer.write(null, new IIOImage(image, null, null), param);
            } finally {
                writer.dispose();
            }
        }

        String json(String name, String degradation) {
            return String.format(Locale.ROOT, "{\"file\": \"%s\", \"degradation\": \"%s\", \"codes\": [%s]}", name,
                    degradation, String.join(", ", codes));
        }
    }

    static String points(double[] q) {
        return String.format(Locale.ROOT, "[[%.1f, %.1f], [%.1f, %.1f], [%.1f, %.1f], [%.1f, %.1f]]", q[0], q[1], q[2],
                q[3], q[4], q[5], q[6], q[7]);
    }

    /** A JSON string literal of ASCII text. */
    static String quoted(String s) {
        StringBuilder b = new StringBuilder("\"");
        for (char c : s.toCharArray()) {
            if (c == '"' || c == '\\') {
                b.append('\\');
            }
            b.append(c);
        }
        return b.append('"').toString();
    }
}
