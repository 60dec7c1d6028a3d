package zeltest;

import com.norvantic.core.imaging.Homography;
import com.norvantic.pgs.DocumentDetector;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.AffineTransform;
import java.awt.geom.Ellipse2D;
import java.awt.geom.Path2D;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferByte;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import java.util.Random;
import javax.imageio.ImageIO;

/**
 * A corpus of document photos drawn from a seed, with their ground truth: a printed page (a heading, lines of text
 * with a ragged right margin, a stamp) in perspective on a desk, in each of the kinds below, and desks without a page.
 * The page's corners are given clockwise from its own top-left; pages stand within 35 degrees of upright, in
 * perspective within 80.
 *
 * <ul>
 * <li>{@code low contrast}: a light desk, the page only a little lighter (contrast ratio 1.12 to 1.3);
 * <li>{@code uneven light}: a light, textured desk and a strong fall-off of light across the photo;
 * <li>{@code shadow}: a soft shadow (of a hand or a phone) across the page and the desk;
 * <li>{@code perspective}: a page seen at a steep angle, turned by up to 80 degrees either way;
 * <li>{@code clutter}: dark and mid-gray objects, pens and a small card on the desk around the page;
 * <li>{@code past the border}: a close-up, the page reaching past the photo's border: a corner cut off (its corner
 *     is then the nearest point of the photo), or a whole side outside (its two corners are then where the page's
 *     other sides leave the photo);
 * <li>{@code no page}: a desk with clutter and uneven light, and no page;
 * <li>{@code darker page}: a gray page darker than the bright, mottled desk it lies on, by a contrast ratio of 1.15
 *     to 1.35;
 * <li>{@code darker past the border}: the same seen close up, reaching past the photo's border;
 * <li>{@code small page}: a page of 5 to 10% of the photo anywhere in it, among clutter on every other photo.
 * </ul>
 *
 * {@link #write} draws the photos as PNG files and returns their manifest; {@link #table} detects the pages with the
 * bundled detector and tells, per kind, how well (the benchmark prints it; the tests measure the same through JS).
 */
public final class DocumentCorpus {
    public static final String[] KINDS = {
        "low contrast", "uneven light", "shadow", "perspective", "clutter", "past the border", "no page", "darker page",
        "darker past the border", "small page"};
    static final int WIDTH = 960, HEIGHT = 720, PER_KIND = 6;

    private DocumentCorpus() {}

    /** One photo: its kind, its pixels (8-bit gray) and the page's corners (null without a page). */
    static final class Photo {
        final String kind;
        final BufferedImage image;
        final double[] corners;

        Photo(String kind, BufferedImage image, double[] corners) {
            this.kind = kind;
            this.image = image;
            this.corners = corners;
        }
    }

    /**
     * Draws the corpus of {@code seed} into {@code dir} (PNG files) and returns its manifest as JSON:
     * {@code [{"file", "kind", "corners": [[x, y] x 4] or null}]}.
     */
    public static String write(String dir, long seed) throws IOException {
        StringBuilder json = new StringBuilder("[");
        List<Photo> photos = draw(seed);
        for (int i = 0; i < photos.size(); i++) {
            Photo p = photos.get(i);
            String file = String.format(Locale.ROOT, "doc-%02d-%s.png", i, p.kind.replace(' ', '-'));
            ImageIO.write(p.image, "png", new File(dir, file));
            json.append(i == 0 ? "" : ",").append("\n{\"file\": \"").append(file).append("\", \"kind\": \"")
                    .append(p.kind).append("\", \"corners\": ").append(points(p.corners)).append('}');
        }
        return json.append("\n]").toString();
    }

    /**
     * The corpus of {@code seed}, detected with the bundled detector: a table per kind of photo, with the detector's
     * time and the memory it allocates per photo (the median of the kind's photos; each photo's time the median of
     * {@value #ROUNDS} rounds, after one untimed round over the whole corpus).
     */
    public static String table(long seed) {
        List<Photo> photos = draw(seed);
        List<DocumentDetector.Page> pages = new ArrayList<>();
        for (Photo p : photos) {
            pages.add(DocumentDetector.detect(luma(p), WIDTH, HEIGHT));
        }
        double[][] costs = costs(photos);
        StringBuilder out = new StringBuilder();
        out.append("| kind of photo | photos | pages found | median corner error | worst corner error | "
                + "own corner order | confidence | time per photo | allocated per photo |\n"
                + "| --- | --- | --- | --- | --- | --- | --- | --- | --- |\n");
        double diagonal = Math.hypot(WIDTH, HEIGHT);
        for (String kind : KINDS) {
            List<Double> errors = new ArrayList<>();
            int n = 0, found = 0, ordered = 0, lowest = 101, highest = -1;
            for (int at = 0; at < photos.size(); at++) {
                Photo p = photos.get(at);
                if (!p.kind.equals(kind)) {
                    continue;
                }
                n++;
                DocumentDetector.Page page = pages.get(at);
                if (page == null) {
                    if (p.corners != null) {
                        for (int i = 0; i < 4; i++) {
                            errors.add(Double.POSITIVE_INFINITY);
                        }
                    }
                    continue;
                }
                found++;
                lowest = Math.min(lowest, page.confidence);
                highest = Math.max(highest, page.confidence);
                if (p.corners == null) {
                    continue;
                }
                int bestShift = 0;
                double bestSum = Double.POSITIVE_INFINITY;
                for (int shift = 0; shift < 4; shift++) {
                    double sum = 0;
                    for (int i = 0; i < 4; i++) {
                        sum += error(page, (i + shift) % 4, p.corners, i);
                    }
                    if (sum < bestSum) {
                        bestSum = sum;
                        bestShift = shift;
                    }
                }
                ordered += bestShift == 0 ? 1 : 0;
                for (int i = 0; i < 4; i++) {
                    errors.add(error(page, i, p.corners, i));
                }
            }
            String median = "-", worst = "-";
            if (!errors.isEmpty()) {
                double m = median(errors), x = errors.get(errors.size() - 1);
                median = Double.isInfinite(m) ? "pages missed"
                        : String.format(Locale.ROOT, "%.1f px (%.2f%% of the diagonal)", m, 100 * m / diagonal);
                worst = Double.isInfinite(x) ? "page missed" : String.format(Locale.ROOT, "%.1f px", x);
            }
            out.append(String.format(Locale.ROOT, "| %s | %d | %d | %s | %s | %s | %s | %s |\n", kind, n,
                    found, median, worst, kind.equals("no page") ? "-" : ordered + " of " + found,
                    found == 0 ? "-" : lowest == highest ? "" + lowest : lowest + " to " + highest,
                    cost(photos, costs, kind)));
        }
        out.append(String.format(Locale.ROOT, "| every photo | %d | %d | | | | | %s |\n", photos.size(),
                pages.stream().filter(p -> p != null).count(), cost(photos, costs, null)));
        return out.toString();
    }

    /** The median time and allocation of the photos of a kind (all photos for null), as two cells of the table. */
    private static String cost(List<Photo> photos, double[][] costs, String kind) {
        List<Double> times = new ArrayList<>(), bytes = new ArrayList<>();
        for (int at = 0; at < photos.size(); at++) {
            if (kind == null || photos.get(at).kind.equals(kind)) {
                times.add(costs[0][at]);
                bytes.add(costs[1][at]);
            }
        }
        return String.format(Locale.ROOT, "%.0f ms | %.1f MiB", median(times), median(bytes) / (1 << 20));
    }

    static final int ROUNDS = 3;

    /** The detector's time (ms) and the memory it allocates (bytes) on each photo: {times, bytes}. */
    private static double[][] costs(List<Photo> photos) {
        com.sun.management.ThreadMXBean thread =
                (com.sun.management.ThreadMXBean) java.lang.management.ManagementFactory.getThreadMXBean();
        double[][] out = new double[2][photos.size()];
        List<List<Double>> rounds = new ArrayList<>();
        for (int i = 0; i < photos.size(); i++) {
            rounds.add(new ArrayList<>());
        }
        for (int round = 0; round < ROUNDS; round++) {
            for (int i = 0; i < photos.size(); i++) {
                byte[] luma = luma(photos.get(i));
                long self = Thread.currentThread().getId();
                long allocated = thread.getThreadAllocatedBytes(self), start = System.nanoTime();
                DocumentDetector.detect(luma, WIDTH, HEIGHT);
                rounds.get(i).add((System.nanoTime() - start) / 1e6);
                out[1][i] = thread.getThreadAllocatedBytes(self) - allocated;
            }
        }
        for (int i = 0; i < photos.size(); i++) {
            out[0][i] = median(rounds.get(i));
        }
        return out;
    }

    /** The median of the values (sorted in place). */
    private static double median(List<Double> values) {
        values.sort(null);
        int n = values.size();
        return n % 2 == 1 ? values.get(n / 2) : (values.get(n / 2 - 1) + values.get(n / 2)) / 2;
    }

    private static byte[] luma(Photo p) {
        return ((DataBufferByte) p.image.getRaster().getDataBuffer()).getData();
    }

    private static double error(DocumentDetector.Page page, int found, double[] truth, int i) {
        return Math.hypot(page.quad.points[found].x - truth[2 * i], page.quad.points[found].y - truth[2 * i + 1]);
    }

    static List<Photo> draw(long seed) {
        Random random = new Random(seed);
        List<Photo> photos = new ArrayList<>();
        for (String kind : KINDS) {
            for (int i = 0; i < PER_KIND; i++) {
                photos.add(photo(kind, new Random(random.nextLong())));
            }
        }
        return photos;
    }

    private static Photo photo(String kind, Random r) {
        boolean light = kind.equals("low contrast") || kind.equals("uneven light"), darker = kind.startsWith("darker");
        double desk = darker ? 185 + 30 * r.nextDouble() : light ? 150 + 30 * r.nextDouble() : 40 + 70 * r.nextDouble();
        float[] v = new float[WIDTH * HEIGHT];
        Arrays.fill(v, (float) desk);
        texture(v, r, darker ? 5 : light ? 14 : 22);
        if (darker) {
            mottle(v, r, 12);
        }
        if (kind.equals("clutter") || kind.equals("no page") || (kind.equals("small page") && r.nextBoolean())) {
            clutter(v, r, desk);
        }
        double[] corners = null;
        if (!kind.equals("no page")) {
            double paper = darker ? desk / (1.15 + 0.2 * r.nextDouble())
                    : kind.equals("low contrast") ? desk * (1.12 + 0.18 * r.nextDouble())
                    : Math.min(250, Math.max(desk * 1.35, 200 + 45 * r.nextDouble()));
            corners = kind.endsWith("past the border") ? closeUp(r)
                    : kind.equals("small page") ? small(r) : placement(r, kind.equals("perspective"));
            page(v, r, corners, Math.min(252, paper));
            corners = visible(corners);
        }
        if (kind.equals("uneven light") || kind.equals("no page")) {
            light(v, r);
        }
        if (kind.equals("shadow")) {
            shadow(v, r);
        }
        return new Photo(kind, finish(v, r), corners);
    }

    /** Corners of a portrait page, clockwise from its own top-left: turned, scaled, placed and in perspective. */
    private static double[] placement(Random r, boolean steep) {
        double ph = HEIGHT * (0.55 + 0.25 * r.nextDouble()), pw = ph / (1.3 + 0.12 * r.nextDouble());
        double angle = Math.toRadians((r.nextDouble() * 2 - 1) * (steep ? 80 : 35));
        double cx = WIDTH / 2.0 + (r.nextDouble() * 2 - 1) * 90, cy = HEIGHT / 2.0 + (r.nextDouble() * 2 - 1) * 30;
        double[] unit = {-0.5, -0.5, 0.5, -0.5, 0.5, 0.5, -0.5, 0.5};
        // Perspective: one side of the page farther away (shorter), its two corners drawn together.
        int far = r.nextInt(4);
        double squeeze = steep ? 0.22 + 0.12 * r.nextDouble() : 0.1 * r.nextDouble();
        double[] out = new double[8];
        for (int i = 0; i < 4; i++) {
            double x = unit[2 * i] * pw, y = unit[2 * i + 1] * ph;
            boolean onFar = i == far || i == (far + 1) % 4;
            if (onFar) {
                int mate = i == far ? (far + 1) % 4 : far;
                x += (unit[2 * mate] * pw - x) * squeeze / 2;
                y += (unit[2 * mate + 1] * ph - y) * squeeze / 2;
            }
            double scale = steep && onFar ? 0.92 : 1;
            out[2 * i] = cx + scale * (x * Math.cos(angle) - y * Math.sin(angle));
            out[2 * i + 1] = cy + scale * (x * Math.sin(angle) + y * Math.cos(angle));
        }
        return out;
    }

    /**
     * Corners of a page seen close up: enlarged and moved towards a border until one corner, or the two of one side,
     * lie outside the photo (a cut corner at most 100 pixels out) and the others at least 20 pixels inside.
     */
    private static double[] closeUp(Random r) {
        while (true) {
            double[] c = placement(r, false);
            double scale = 1.15 + 0.35 * r.nextDouble(), angle = r.nextDouble() * 2 * Math.PI;
            double shift = 80 + 220 * r.nextDouble(), dx = shift * Math.cos(angle), dy = shift * Math.sin(angle);
            int out = 0;
            boolean fits = true;
            for (int i = 0; i < 4; i++) {
                c[2 * i] = WIDTH / 2.0 + (c[2 * i] - WIDTH / 2.0) * scale + dx;
                c[2 * i + 1] = HEIGHT / 2.0 + (c[2 * i + 1] - HEIGHT / 2.0) * scale + dy;
                double past = Math.max(Math.max(-c[2 * i], c[2 * i] - (WIDTH - 1)),
                        Math.max(-c[2 * i + 1], c[2 * i + 1] - (HEIGHT - 1)));
                out += past > 0 ? 1 << i : 0;
                fits &= past > 0 || past < -20;
            }
            boolean cut = Integer.bitCount(out) == 1, side = Integer.bitCount(out) == 2 && out != 5 && out != 10;
            if (fits && (cut ? cutBy(c, Integer.numberOfTrailingZeros(out)) <= 100 : side && oneBorder(visible(c)))) {
                return c;
            }
        }
    }

    /** Corners of a small page: a placed page shrunk to 5 to 10% of the photo and moved anywhere 20 pixels inside. */
    private static double[] small(Random r) {
        double[] c = placement(r, false);
        double area = 0;
        for (int i = 0; i < 4; i++) {
            area += c[2 * i] * c[(2 * i + 3) % 8] - c[(2 * i + 2) % 8] * c[2 * i + 1];
        }
        double scale = Math.sqrt((0.05 + 0.05 * r.nextDouble()) * WIDTH * HEIGHT / Math.abs(area / 2));
        double minX = Double.MAX_VALUE, maxX = -Double.MAX_VALUE, minY = Double.MAX_VALUE, maxY = -Double.MAX_VALUE;
        for (int i = 0; i < 4; i++) {
            c[2 * i] = (c[2 * i] - WIDTH / 2.0) * scale;
            c[2 * i + 1] = (c[2 * i + 1] - HEIGHT / 2.0) * scale;
            minX = Math.min(minX, c[2 * i]);
            maxX = Math.max(maxX, c[2 * i]);
            minY = Math.min(minY, c[2 * i + 1]);
            maxY = Math.max(maxY, c[2 * i + 1]);
        }
        double dx = 20 - minX + r.nextDouble() * (WIDTH - 40 - (maxX - minX));
        double dy = 20 - minY + r.nextDouble() * (HEIGHT - 40 - (maxY - minY));
        for (int i = 0; i < 4; i++) {
            c[2 * i] += dx;
            c[2 * i + 1] += dy;
        }
        return c;
    }

    /** Whether two of the corners lie on one border of the photo (the visible page is then a quadrilateral). */
    private static boolean oneBorder(double[] c) {
        for (int i = 0; i < 4; i++) {
            double[] a = {c[2 * i], c[2 * i + 1]}, b = {c[(2 * i + 2) % 8], c[(2 * i + 3) % 8]};
            for (int axis = 0; axis < 2; axis++) {
                double end = axis == 0 ? WIDTH - 1 : HEIGHT - 1;
                if ((a[axis] == 0 && b[axis] == 0) || (a[axis] == end && b[axis] == end)) {
                    return true;
                }
            }
        }
        return false;
    }

    /** How far corner {@code i} lies outside the photo. */
    private static double cutBy(double[] c, int i) {
        double x = c[2 * i], y = c[2 * i + 1];
        return Math.hypot(Math.max(0, Math.max(-x, x - (WIDTH - 1))), Math.max(0, Math.max(-y, y - (HEIGHT - 1))));
    }

    /**
     * The corners of the visible page: a corner outside the photo whose neighbours are inside becomes the nearest point
     * of the photo; of two outside, each becomes the point where the side from its inside neighbour leaves the photo.
     */
    private static double[] visible(double[] c) {
        double[] out = c.clone();
        for (int i = 0; i < 4; i++) {
            if (cutBy(c, i) == 0) {
                continue;
            }
            int before = (i + 3) % 4, after = (i + 1) % 4;
            int from = cutBy(c, before) == 0 ? (cutBy(c, after) == 0 ? -1 : before) : after;
            if (from < 0) {
                out[2 * i] = Math.max(0, Math.min(WIDTH - 1, c[2 * i]));
                out[2 * i + 1] = Math.max(0, Math.min(HEIGHT - 1, c[2 * i + 1]));
                continue;
            }
            // From the inside corner towards this one, as far as the photo reaches.
            double x0 = c[2 * from], y0 = c[2 * from + 1], ddx = c[2 * i] - x0, ddy = c[2 * i + 1] - y0, t = 1;
            t = Math.min(t, ddx < 0 ? -x0 / ddx : ddx > 0 ? (WIDTH - 1 - x0) / ddx : 1);
            t = Math.min(t, ddy < 0 ? -y0 / ddy : ddy > 0 ? (HEIGHT - 1 - y0) / ddy : 1);
            out[2 * i] = x0 + t * ddx;
            out[2 * i + 1] = y0 + t * ddy;
        }
        return out;
    }

    /** The page: drawn upright, then mapped onto the corners (the centre of each photo pixel sampled). */
    private static void page(float[] v, Random r, double[] corners, double paper) {
        int pw = 600, ph = 800;
        BufferedImage sheet = new BufferedImage(pw, ph, BufferedImage.TYPE_BYTE_GRAY);
        Graphics2D g = sheet.createGraphics();
        g.setColor(gray(paper));
        g.fillRect(0, 0, pw, ph);
        double ink = paper * 0.25;
        g.setColor(gray(ink));
        g.fillRect(60, 60, 220 + r.nextInt(120), 28);
        for (int y = 140; y < ph - 140; y += 30) {
            if (r.nextInt(7) == 0) {
                continue; // a paragraph break
            }
            int end = pw - 60 - (r.nextInt(3) == 0 ? 120 + r.nextInt(250) : r.nextInt(60));
            for (int x = 60; x < end;) {
                int word = Math.min(18 + r.nextInt(60), end - x);
                g.fillRect(x, y, word, 11);
                x += word + 10;
            }
        }
        g.setColor(gray(paper * 0.55));
        g.fill(new Ellipse2D.Double(pw - 200, ph - 140, 110, 80)); // a stamp
        g.dispose();
        byte[] px = ((DataBufferByte) sheet.getRaster().getDataBuffer()).getData();
        double[] toSheet = Homography.invert(Homography.squareToQuad(corners));
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                double[] uv = Homography.apply(toSheet, x + 0.5, y + 0.5);
                if (uv[0] >= 0 && uv[0] < 1 && uv[1] >= 0 && uv[1] < 1) {
                    v[y * WIDTH + x] = px[(int) (uv[1] * ph) * pw + (int) (uv[0] * pw)] & 0xff;
                }
            }
        }
    }

    /** Wood-like grain and blotches of the desk. */
    private static void texture(float[] v, Random r, double depth) {
        double f1 = 0.01 + 0.03 * r.nextDouble(), f2 = 0.002 + 0.01 * r.nextDouble(), phase = r.nextDouble() * 6;
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                double t = Math.sin(y * f1 + 3 * Math.sin(x * f2 + phase)) * 0.6 + Math.sin(x * f2 * 3 + y * f2) * 0.4;
                v[y * WIDTH + x] += (float) (depth * t);
            }
        }
    }

    /**
     * Blotches of a mottled desk: smooth noise (random values on grids of 96, 32 and 12 pixels, smoothly interpolated)
     * of up to {@code depth} levels either way.
     */
    private static void mottle(float[] v, Random r, double depth) {
        int[] cells = {96, 32, 12};
        double[] weights = {0.5, 0.3, 0.2};
        for (int s = 0; s < cells.length; s++) {
            int cell = cells[s], gw = WIDTH / cell + 2, gh = HEIGHT / cell + 2;
            double[] grid = new double[gw * gh];
            for (int i = 0; i < grid.length; i++) {
                grid[i] = r.nextDouble() * 2 - 1;
            }
            for (int y = 0; y < HEIGHT; y++) {
                int gy = y / cell;
                double fy = smoothstep((y % cell + 0.5) / cell);
                for (int x = 0; x < WIDTH; x++) {
                    int gx = x / cell, g = gy * gw + gx;
                    double fx = smoothstep((x % cell + 0.5) / cell);
                    double top = grid[g] + fx * (grid[g + 1] - grid[g]);
                    double bottom = grid[g + gw] + fx * (grid[g + gw + 1] - grid[g + gw]);
                    v[y * WIDTH + x] += (float) (depth * weights[s] * (top + fy * (bottom - top)));
                }
            }
        }
    }

    private static double smoothstep(double t) {
        return t * t * (3 - 2 * t);
    }

    /** Objects on the desk: dark and mid-gray boxes, pens, a small light card. */
    private static void clutter(float[] v, Random r, double desk) {
        BufferedImage layer = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_ARGB);
        Graphics2D g = layer.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        int objects = 3 + r.nextInt(3);
        for (int i = 0; i < objects; i++) {
            double level = r.nextBoolean() ? desk * 0.5 : Math.min(200, desk * 1.25);
            g.setColor(gray(level));
            AffineTransform t = g.getTransform();
            double x = r.nextDouble() * WIDTH, y = r.nextDouble() * HEIGHT;
            g.rotate(r.nextDouble() * Math.PI, x, y);
            if (r.nextBoolean()) {
                g.fill(new java.awt.geom.Rectangle2D.Double(x - 60, y - 40, 80 + r.nextInt(120), 50 + r.nextInt(90)));
            } else {
                g.fill(new java.awt.geom.RoundRectangle2D.Double(x, y, 180 + r.nextInt(120), 9, 9, 9)); // a pen
            }
            g.setTransform(t);
        }
        // A small white card near an edge of the photo.
        g.setColor(gray(235));
        double cx = r.nextBoolean() ? 20 + r.nextInt(40) : WIDTH - 150, cy = 20 + r.nextInt(HEIGHT - 140);
        g.rotate(Math.toRadians(r.nextInt(30) - 15), cx, cy);
        g.fill(new java.awt.geom.Rectangle2D.Double(cx, cy, 100, 70));
        g.dispose();
        int[] argb = layer.getRGB(0, 0, WIDTH, HEIGHT, null, 0, WIDTH);
        for (int i = 0; i < v.length; i++) {
            double a = (argb[i] >>> 24) / 255.0;
            v[i] = (float) (v[i] * (1 - a) + (argb[i] & 0xff) * a);
        }
    }

    /** A fall-off of light across the photo, from full to 40 to 55% of it. */
    private static void light(float[] v, Random r) {
        double angle = r.nextDouble() * 2 * Math.PI, dim = 0.4 + 0.15 * r.nextDouble();
        double dx = Math.cos(angle), dy = Math.sin(angle), span = Math.abs(dx) * WIDTH + Math.abs(dy) * HEIGHT;
        double start = Math.min(0, dx * WIDTH) + Math.min(0, dy * HEIGHT);
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                double t = (x * dx + y * dy - start) / span;
                v[y * WIDTH + x] *= (float) (1 - (1 - dim) * smoothstep(t));
            }
        }
    }

    /** A soft shadow of 40 to 60% darkness: a broad blob (a hand or a phone) over part of the page and the desk. */
    private static void shadow(float[] v, Random r) {
        BufferedImage mask = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_BYTE_GRAY);
        Graphics2D g = mask.createGraphics();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setColor(Color.WHITE);
        Path2D.Double blob = new Path2D.Double();
        double side = r.nextInt(4), cx = side < 2 ? (side == 0 ? 0 : WIDTH) : WIDTH * r.nextDouble();
        double cy = side < 2 ? HEIGHT * r.nextDouble() : (side == 2 ? 0 : HEIGHT);
        double radius = 300 + 150 * r.nextDouble();
        for (int k = 0; k < 12; k++) {
            double a = k * Math.PI / 6, rr = radius * (0.7 + 0.3 * r.nextDouble());
            double x = cx + rr * Math.cos(a), y = cy + rr * Math.sin(a);
            if (k == 0) {
                blob.moveTo(x, y);
            } else {
                blob.lineTo(x, y);
            }
        }
        blob.closePath();
        g.fill(blob);
        g.dispose();
        float[] m = new float[WIDTH * HEIGHT];
        byte[] px = ((DataBufferByte) mask.getRaster().getDataBuffer()).getData();
        for (int i = 0; i < m.length; i++) {
            m[i] = (px[i] & 0xff) / 255f;
        }
        blur(m, 12);
        blur(m, 12);
        double dark = 0.4 + 0.2 * r.nextDouble();
        for (int i = 0; i < v.length; i++) {
            v[i] *= (float) (1 - (1 - dark) * m[i]);
        }
    }

    /** The camera: a little blur, sensor noise, 8 bits. */
    private static BufferedImage finish(float[] v, Random r) {
        blur(v, 1);
        BufferedImage out = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_BYTE_GRAY);
        byte[] px = ((DataBufferByte) out.getRaster().getDataBuffer()).getData();
        for (int i = 0; i < v.length; i++) {
            px[i] = (byte) Math.max(0, Math.min(255, Math.round(v[i] + 3 * r.nextGaussian())));
        }
        return out;
    }

    /** A box blur of radius {@code k} in each direction. */
    private static void blur(float[] v, int k) {
        float[] t = new float[v.length];
        boxPass(v, t, WIDTH, HEIGHT, 1, WIDTH, k);
        boxPass(t, v, HEIGHT, WIDTH, WIDTH, 1, k);
    }

    /** A box blur along lines of {@code length} pixels {@code along} apart; the lines start {@code across} apart. */
    private static void boxPass(float[] src, float[] dst, int length, int lines, int along, int across, int k) {
        for (int line = 0; line < lines; line++) {
            for (int i = 0; i < length; i++) {
                float s = 0;
                int n = 0;
                for (int d = Math.max(0, i - k); d <= Math.min(length - 1, i + k); d++, n++) {
                    s += src[line * across + d * along];
                }
                dst[line * across + i * along] = s / n;
            }
        }
    }

    private static Color gray(double level) {
        int l = (int) Math.max(0, Math.min(255, Math.round(level)));
        return new Color(l, l, l);
    }

    private static String points(double[] c) {
        if (c == null) {
            return "null";
        }
        StringBuilder s = new StringBuilder("[");
        for (int i = 0; i < 4; i++) {
            s.append(i == 0 ? "" : ", ").append(String.format(Locale.ROOT, "[%.2f, %.2f]", c[2 * i], c[2 * i + 1]));
        }
        return s.append(']').toString();
    }

    /** Prints the table of the corpus of a seed (default 19), or writes the corpus: [--write DIR] [SEED]. */
    public static void main(String[] args) throws IOException {
        if (args.length >= 2 && args[0].equals("--write")) {
            Files.createDirectories(Path.of(args[1]));
            System.out.println(write(args[1], args.length > 2 ? Long.parseLong(args[2]) : 19));
            return;
        }
        System.out.print(table(args.length > 0 ? Long.parseLong(args[0]) : 19));
    }
}
