package com.norvantic.pgs;

import android.graphics.Point;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.core.imaging.Homography;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Finds a document page by its edges: the largest convex quadrilateral whose four sides are straight edges with the
 * same side lighter all round, inside (a page lighter than what lies around it) or outside (a darker one).
 *
 * <p>The luminance is reduced (area mean) to at most {@value #WORK_SIZE} pixels on its long side, smoothed, and
 * taken as a logarithm (of the luminance plus 32, which keeps the grain of dark desks from counting as
 * contrast), so that an edge's strength is its contrast ratio: a page in shadow, under uneven light or of
 * low contrast to its background has edges as strong as a brightly lit one. Edge pixels vote, in the direction of
 * their gradient (dark to light), for lines with that normal (a Hough transform over 360 degrees, which keeps the
 * side the light is on); the edges of thin bars (lines of print, pens, flecks of a mottled desk) vote little. The
 * strongest lines are combined four at a time into convex quadrilaterals whose sides face inwards, and again with
 * the lines turned to face the dark side (the plane read with light and dark exchanged); each is scored by the share
 * of each side that edge pixels of the right direction support. The best quadrilateral whose every side is well
 * supported, and an edge up to each of its corners, is the page; its sides are then fitted to their edge pixels by
 * least squares, and the corners are the sides' intersections.
 *
 * <p>The corners are reported clockwise from the page's own top-left: its top is one of the two sides its lines of
 * print run along (rows of the straightened page that alternate between dark and light; any side on a page without
 * clear lines), the one whose outward normal points more nearly up in the image. So a page of text is read in its own
 * order when it is turned by up to 90 degrees either way (up to 45 degrees without lines of print). The confidence is
 * the mean share of the sides supported by edges, from 0 to 100; there is no page when a side is supported less than
 * {@value #MIN_SUPPORT_PERCENT}% (or less than half at either end), when the light does not step sharply across every
 * side (by a contrast ratio of 1.08 on average, within a few pixels), or when the quadrilateral is under
 * {@value #MIN_AREA_PERCENT}% of the image.
 *
 * <p>A page may reach past the image: the image's four borders stand among the lines as sides (at most two of a
 * quadrilateral's), each supported where the page's light meets it (the plane just inside it lighter, or darker,
 * than three quarters of the way from the background's level to the page's, as measured across the page's sides that
 * meet it), while a page side that meets a border must be an edge right up to it. A corner may lie past the image by
 * up to a quarter of its long side (a corner cut off); every corner is reported clamped to the image, so the corners
 * of a side outside it are where the page's other sides leave it.
 *
 * <p>Handles: a page lighter or darker than its background by a contrast ratio of about 1.12 or more (of pages at 1.08
 * to 1.15, half or more give no page), on a plain, grained or mottled desk, in perspective, under uneven light or a
 * shadow, with print on it, among other objects that do not hide its sides, from 5% of the image up, reaching past one
 * border of the image. Does not handle: a page lighter than its background on some sides and darker on others, a side
 * hidden (a corner against something as light as the page gives no page), curved or folded pages; a cut-off corner is
 * now and then taken for a line of print or gives no page, and a page leaving the image across two borders is not a
 * quadrilateral there.
 */
public final class DocumentDetector {
    static final int WORK_SIZE = 480;
    static final int MIN_AREA_PERCENT = 5;
    static final int MIN_SUPPORT_PERCENT = 55;
    private static final int ANGLES = 360; // Hough angle bins, one a degree, over the full turn
    private static final int LINES = 24; // strongest lines combined into quadrilaterals
    private static final double EDGE_RATIO = 0.015; // smallest edge strength, in log units a pixel
    // The most an edge pixel weighs in the Hough transform: print, far darker than paper, must not outvote the page.
    private static final float VOTE_CAP = 0.06f;
    // What an edge of a thin bar (a line of print, a pen, a fleck of the desk: an edge of the other direction within
    // BAR pixels across it) weighs in the Hough transform, of what another edge pixel would: lines of print, many
    // and long, must not push the sides of a page of low contrast out of the strongest lines.
    private static final float BAR_VOTE = 0.25f;
    private static final int BAR = 6;
    // The least step of log luminance across each side, from 3 pixels outside to 3 inside: a contrast ratio of 1.08.
    // Gradual shading and the grain of a desk make edge pixels too, but no sharp step along a whole side.
    private static final double MIN_STEP = 0.075;
    // Where a side on the image's border counts as the page's: this far from its background's level to the page's.
    private static final double BORDER_LIGHT = 0.75;
    // The end of a side, at each of its corners, that edges must support (a share of the side's length).
    private static final double SIDE_END = 0.15;
    private static final int END_REACH = 3; // how far from the line edges may support the end of a side
    // How far past the image a page's corner may lie (a share of the image's long side): a corner cut off.
    private static final double CUT_CORNER = 0.25;

    /** What was found: the corners, clockwise from the page's own top-left, and the confidence (0 to 100). */
    public static final class Page {
        public final Quadrilateral quad;
        public final int confidence;

        Page(Quadrilateral quad, int confidence) {
            this.quad = quad;
            this.confidence = confidence;
        }
    }

    private DocumentDetector() {}

    /** The page of a {@code width × height} luminance plane, or null when there is none. */
    public static Page detect(byte[] luma, int width, int height) {
        if (width < 16 || height < 16) {
            return null;
        }
        int step = Math.max(1, (Math.max(width, height) + WORK_SIZE - 1) / WORK_SIZE);
        int w = width / step, h = height / step;
        Edges edges = new Edges(logOf(smooth(reduce(luma, width, step, w, h), w, h)), w, h);
        List<double[]> lines = strongestLines(edges);
        // A page lighter than its surround, or darker: the same lines, their normals turned to the dark side.
        Quad light = bestQuad(edges, lines), dark = bestQuad(edges.inverted(), inverted(lines));
        Quad best = dark != null && (light == null || dark.score > light.score) ? dark : light;
        if (best == null || Math.abs(area(best.corners)) * 100 < (double) MIN_AREA_PERCENT * w * h) {
            return null;
        }
        double[][] fitted = refine(best.edges, best.corners);
        double[][] full = new double[4][];
        for (int i = 0; i < 4; i++) { // work pixel centres to full-image pixel centres, a corner past it clamped in
            full[i] = new double[] {Math.max(0, Math.min(width - 1, (fitted[i][0] + 0.5) * step - 0.5)),
                Math.max(0, Math.min(height - 1, (fitted[i][1] + 0.5) * step - 0.5))};
        }
        int top = topSide(full, linesAlong(luma, width, height, full));
        Point[] points = new Point[4];
        for (int i = 0; i < 4; i++) {
            double[] p = full[(top + i) % 4];
            points[i] = new Point((int) Math.round(p[0]), (int) Math.round(p[1]));
        }
        return new Page(new Quadrilateral(points), (int) Math.round(100 * best.support));
    }

    /** A quadrilateral of lines: its corners (clockwise), its score, its mean support and the plane it was found in. */
    private static final class Quad {
        final double[][] corners;
        final double score, support;
        final Edges edges;

        Quad(double[][] corners, double score, double support, Edges edges) {
            this.corners = corners;
            this.score = score;
            this.support = support;
            this.edges = edges;
        }
    }

    /**
     * The largest well-supported quadrilateral (by supported perimeter) of the lines whose normals point to the light
     * side of {@code edges}, with the plane's borders among them; null when none is.
     */
    private static Quad bestQuad(Edges edges, List<double[]> found) {
        int w = edges.w, h = edges.h;
        List<double[]> lines = new ArrayList<>(found);
        // The image's own borders, facing inwards, stand for the sides of a page that reaches past them.
        lines.add(line(1, 0, -0.5));
        lines.add(line(0, 1, -0.5));
        lines.add(line(-1, 0, -(w - 0.5)));
        lines.add(line(0, -1, -(h - 0.5)));
        Quad best = null;
        int n = lines.size(), own = found.size();
        for (int a = 0; a < n; a++) {
            for (int b = a + 1; b < n; b++) {
                for (int c = b + 1; c < n; c++) {
                    for (int d = c + 1; d < n; d++) {
                        int borders = (b >= own ? 1 : 0) + (c >= own ? 1 : 0) + (d >= own ? 1 : 0);
                        if (borders > 2) {
                            continue; // at least two of the page's own sides
                        }
                        double[][] sides = {lines.get(a), lines.get(b), lines.get(c), lines.get(d)};
                        double[][] corners = quadOf(sides, w, h);
                        if (corners == null) {
                            continue;
                        }
                        double[] support = support(edges, corners);
                        double least = Math.min(Math.min(support[0], support[1]), Math.min(support[2], support[3]));
                        if (least * 100 < MIN_SUPPORT_PERCENT || !sharpSteps(edges, corners)) {
                            continue;
                        }
                        double score = 0;
                        for (int i = 0; i < 4; i++) {
                            score += support[i] * dist(corners[i], corners[(i + 1) % 4]);
                        }
                        if (best == null || score > best.score) {
                            best = new Quad(corners, score, (support[0] + support[1] + support[2] + support[3]) / 4,
                                    edges);
                        }
                    }
                }
            }
        }
        return best;
    }

    /** The lines with their normals turned the other way: the same points, the other side light. */
    private static List<double[]> inverted(List<double[]> lines) {
        List<double[]> out = new ArrayList<>();
        for (double[] l : lines) {
            out.add(line(-l[0], -l[1], -l[2]));
        }
        return out;
    }

    /** The reduced plane: the mean of each {@code step × step} block. */
    private static float[] reduce(byte[] luma, int width, int step, int w, int h) {
        float[] out = new float[w * h];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int sum = 0;
                for (int dy = 0; dy < step; dy++) {
                    for (int i = (y * step + dy) * width + x * step, end = i + step; i < end; i++) {
                        sum += luma[i] & 0xff;
                    }
                }
                out[y * w + x] = (float) sum / (step * step);
            }
        }
        return out;
    }

    /** A 1-2-1 blur in each direction, twice: a small Gaussian that calms grain and noise. */
    private static float[] smooth(float[] v, int w, int h) {
        for (int pass = 0; pass < 2; pass++) {
            float[] t = new float[w * h];
            for (int y = 0; y < h; y++) {
                for (int x = 0; x < w; x++) {
                    int l = Math.max(0, x - 1), r = Math.min(w - 1, x + 1);
                    t[y * w + x] = (v[y * w + l] + 2 * v[y * w + x] + v[y * w + r]) / 4;
                }
            }
            for (int y = 0; y < h; y++) {
                int u = Math.max(0, y - 1), d = Math.min(h - 1, y + 1);
                for (int x = 0; x < w; x++) {
                    v[y * w + x] = (t[u * w + x] + 2 * t[y * w + x] + t[d * w + x]) / 4;
                }
            }
        }
        return v;
    }

    private static float[] logOf(float[] v) {
        for (int i = 0; i < v.length; i++) {
            v[i] = (float) Math.log(v[i] + 32);
        }
        return v;
    }

    /**
     * The edge pixels of a plane: gradient (Sobel) strength and direction, dark to light; or, {@link #inverted}, the
     * same plane read with its light and dark exchanged (its levels and gradients negated).
     */
    private static final class Edges {
        final int w, h;
        final float[] v, strength, gx, gy;
        final List<int[]> pixels;
        private final float sign;

        private Edges(Edges of) {
            w = of.w;
            h = of.h;
            v = of.v;
            strength = of.strength;
            gx = of.gx;
            gy = of.gy;
            pixels = of.pixels;
            sign = -of.sign;
        }

        Edges inverted() {
            return new Edges(this);
        }

        /** The level at pixel i. */
        float level(int i) {
            return sign * v[i];
        }

        /** The gradient at pixel i along (nx, ny). */
        double gradientAlong(int i, double nx, double ny) {
            return sign * (gx[i] * nx + gy[i] * ny);
        }

        Edges(float[] v, int w, int h) {
            this.w = w;
            this.h = h;
            this.v = v;
            sign = 1;
            pixels = new ArrayList<>();
            strength = new float[w * h];
            gx = new float[w * h];
            gy = new float[w * h];
            for (int y = 1; y < h - 1; y++) {
                for (int x = 1; x < w - 1; x++) {
                    int i = y * w + x;
                    float dx = (v[i - w + 1] + 2 * v[i + 1] + v[i + w + 1] - v[i - w - 1] - 2 * v[i - 1]
                            - v[i + w - 1]) / 8;
                    float dy = (v[i + w - 1] + 2 * v[i + w] + v[i + w + 1] - v[i - w - 1] - 2 * v[i - w]
                            - v[i - w + 1]) / 8;
                    float s = (float) Math.hypot(dx, dy);
                    gx[i] = dx;
                    gy[i] = dy;
                    strength[i] = s;
                }
            }
            // Edge pixels: strong enough, and the strongest across the edge (thin edges vote once).
            for (int y = 1; y < h - 1; y++) {
                for (int x = 1; x < w - 1; x++) {
                    int i = y * w + x;
                    float s = strength[i];
                    if (s < EDGE_RATIO) {
                        continue;
                    }
                    int ox = Math.round(gx[i] / s), oy = Math.round(gy[i] / s);
                    if (s >= strength[i + oy * w + ox] && s > strength[i - oy * w - ox]) {
                        pixels.add(new int[] {x, y});
                    }
                }
            }
        }

        /** Whether the side a to b lies on the plane's border (its outer pixel edges, where the border lines run). */
        boolean onBorder(double[] a, double[] b) {
            return both(a[0], b[0], -0.5) || both(a[1], b[1], -0.5) || both(a[0], b[0], w - 0.5)
                    || both(a[1], b[1], h - 0.5);
        }

        /**
         * Whether the edge pixel (x, y) is one side of a thin bar, dark or light: an edge of about the opposite
         * direction lies 2 to {@link #BAR} pixels across it.
         */
        boolean sideOfBar(int x, int y) {
            int i = y * w + x;
            double ux = gx[i] / strength[i], uy = gy[i] / strength[i];
            for (int k = 2; k <= BAR; k++) {
                for (int dir = -1; dir <= 1; dir += 2) {
                    int px = (int) Math.round(x + dir * k * ux), py = (int) Math.round(y + dir * k * uy);
                    if (px < 0 || py < 0 || px >= w || py >= h) {
                        continue;
                    }
                    int j = py * w + px;
                    if (strength[j] >= EDGE_RATIO && gx[j] * ux + gy[j] * uy <= -0.7 * strength[j]) {
                        return true;
                    }
                }
            }
            return false;
        }

        /**
         * The part of the segment a to b within the pixels that have gradients (1 to w - 2, 1 to h - 2): {from, to},
         * shares of its length; null when none.
         */
        double[] within(double[] a, double[] b) {
            double f0 = 0, f1 = 1;
            double[][] bounds = {{a[0], b[0] - a[0], 1, w - 2}, {a[1], b[1] - a[1], 1, h - 2}};
            for (double[] axis : bounds) {
                double p = axis[0], d = axis[1], lo = axis[2], hi = axis[3];
                if (Math.abs(d) < 1e-12) {
                    if (p < lo || p > hi) {
                        return null;
                    }
                    continue;
                }
                double t0 = (lo - p) / d, t1 = (hi - p) / d;
                f0 = Math.max(f0, Math.min(t0, t1));
                f1 = Math.min(f1, Math.max(t0, t1));
            }
            return f1 > f0 ? new double[] {f0, f1} : null;
        }

        private static boolean both(double p, double q, double at) {
            return Math.abs(p - at) < 1e-6 && Math.abs(q - at) < 1e-6;
        }

        /**
         * The mean of the plane {@code d} pixels inside the side a to b ({@code inside}), or outside, over the points
         * of the side whose samples on both sides lie in the plane.
         */
        double across(double[] a, double[] b, int d, boolean inside) {
            double len = dist(a, b), nx = -(b[1] - a[1]) / len, ny = (b[0] - a[0]) / len, sum = 0;
            int samples = (int) Math.ceil(len), counted = 0;
            for (int k = 0; k < samples; k++) {
                double f = (k + 0.5) / samples, x = a[0] + f * (b[0] - a[0]), y = a[1] + f * (b[1] - a[1]);
                int ix = (int) Math.round(x + d * nx), iy = (int) Math.round(y + d * ny);
                int ox = (int) Math.round(x - d * nx), oy = (int) Math.round(y - d * ny);
                if (Math.min(Math.min(ix, ox), Math.min(iy, oy)) < 0 || Math.max(ix, ox) >= w
                        || Math.max(iy, oy) >= h) {
                    continue;
                }
                sum += inside ? level(iy * w + ix) : level(oy * w + ox);
                counted++;
            }
            return counted == 0 ? 0 : sum / counted;
        }

        /** The share of the points of the side a to b where the plane {@code d} pixels inside is over a threshold. */
        double lightAlong(double[] a, double[] b, int d, double threshold) {
            double len = dist(a, b), nx = -(b[1] - a[1]) / len, ny = (b[0] - a[0]) / len;
            int samples = (int) Math.ceil(len), light = 0;
            for (int k = 0; k < samples; k++) {
                double f = (k + 0.5) / samples, x = a[0] + f * (b[0] - a[0]), y = a[1] + f * (b[1] - a[1]);
                int ix = (int) Math.round(x + d * nx), iy = (int) Math.round(y + d * ny);
                if (ix >= 0 && iy >= 0 && ix < w && iy < h && level(iy * w + ix) > threshold) {
                    light++;
                }
            }
            return (double) light / samples;
        }

        /**
         * Whether an edge pixel within {@code reach} pixels of (x, y) has its gradient within about 20 degrees of the
         * normal (nx, ny).
         */
        boolean supports(double x, double y, double nx, double ny, int reach) {
            int cx = (int) Math.round(x), cy = (int) Math.round(y);
            for (int dy = -reach; dy <= reach; dy++) {
                for (int dx = -reach; dx <= reach; dx++) {
                    int px = cx + dx, py = cy + dy;
                    if (px < 1 || py < 1 || px >= w - 1 || py >= h - 1) {
                        continue;
                    }
                    int i = py * w + px;
                    float s = strength[i];
                    if (s >= EDGE_RATIO * 0.75 && gradientAlong(i, nx, ny) >= 0.94 * s) {
                        return true;
                    }
                }
            }
            return false;
        }
    }

    /**
     * The strongest lines (see {@link #line}: points p with {@code p · n = rho}; n is the unit normal pointing to the
     * light side), from a Hough transform of the edge pixels weighted by strength (up to a cap), each voting within
     * 3 degrees of its gradient's direction.
     */
    private static List<double[]> strongestLines(Edges edges) {
        int diag = (int) Math.ceil(Math.hypot(edges.w, edges.h));
        int rhos = 2 * diag + 1;
        float[] votes = new float[ANGLES * rhos];
        double[] cos = new double[ANGLES], sin = new double[ANGLES];
        for (int t = 0; t < ANGLES; t++) {
            cos[t] = Math.cos(Math.toRadians(t));
            sin[t] = Math.sin(Math.toRadians(t));
        }
        for (int[] p : edges.pixels) {
            int i = p[1] * edges.w + p[0];
            int theta = (int) Math.round(Math.toDegrees(Math.atan2(edges.gy[i], edges.gx[i])));
            float weight = Math.min(edges.strength[i], VOTE_CAP) * (edges.sideOfBar(p[0], p[1]) ? BAR_VOTE : 1);
            for (int dt = -3; dt <= 3; dt++) {
                int t = Math.floorMod(theta + dt, ANGLES);
                int rho = (int) Math.round(p[0] * cos[t] + p[1] * sin[t]) + diag;
                votes[t * rhos + rho] += weight;
            }
        }
        List<double[]> lines = new ArrayList<>();
        for (int k = 0; k < LINES; k++) {
            int bestAt = -1;
            float bestVotes = 0;
            for (int i = 0; i < votes.length; i++) {
                if (votes[i] > bestVotes) {
                    bestVotes = votes[i];
                    bestAt = i;
                }
            }
            if (bestAt < 0) {
                break;
            }
            int t = bestAt / rhos, r = bestAt % rhos;
            lines.add(line(cos[t], sin[t], r - diag));
            // Suppress the neighbourhood: the same line seen at a slightly different angle or distance.
            for (int dt = -6; dt <= 6; dt++) {
                int tt = Math.floorMod(t + dt, ANGLES);
                for (int dr = -6; dr <= 6; dr++) {
                    int rr = r + dr;
                    if (rr >= 0 && rr < rhos) {
                        votes[tt * rhos + rr] = 0;
                    }
                }
            }
        }
        return lines;
    }

    /** The line {nx, ny, rho, the normal's angle in degrees}: the points p with {@code p · n = rho}. */
    private static double[] line(double nx, double ny, double rho) {
        return new double[] {nx, ny, rho, Math.toDegrees(Math.atan2(ny, nx))};
    }

    /**
     * The corners of the quadrilateral of four lines, in the order of their normals' angles (clockwise on screen),
     * or null when they make no page: each turn between consecutive normals 35 to 145 degrees, corners within a
     * little of the image, the quadrilateral convex. Sorts {@code s} by the normals' angles.
     */
    private static double[][] quadOf(double[][] s, int w, int h) {
        Arrays.sort(s, (a, b) -> Double.compare(a[3], b[3]));
        for (int i = 0; i < 4; i++) {
            double turn = s[(i + 1) % 4][3] - s[i][3];
            turn = turn < 0 ? turn + 360 : turn;
            if (turn < 35 || turn > 145) {
                return null;
            }
        }
        double[][] corners = new double[4][];
        double margin = CUT_CORNER * Math.max(w, h);
        for (int i = 0; i < 4; i++) {
            corners[i] = intersect(s[(i + 3) % 4], s[i]);
            if (corners[i] == null || corners[i][0] < -margin || corners[i][1] < -margin || corners[i][0] > w + margin
                    || corners[i][1] > h + margin) {
                return null;
            }
        }
        // Normals point inwards and turn clockwise on screen: the corners run clockwise, each side between its ends.
        double[][] ordered = {corners[1], corners[2], corners[3], corners[0]};
        for (int i = 0; i < 4; i++) {
            if (cross(ordered[i], ordered[(i + 1) % 4], ordered[(i + 2) % 4]) <= 0) {
                return null;
            }
        }
        return ordered;
    }

    /**
     * For each side (corner i to corner i + 1), the share of its points that edge pixels support. A side on the
     * image's border is supported where the page's light meets it: where the plane 3 pixels inside is lighter than
     * {@link #BORDER_LIGHT} of the way from the background's level to the page's, as measured across the page's own
     * sides. All 0 when the quadrilateral is no page: a side too short, an own side supported less than
     * {@value #MIN_SUPPORT_PERCENT}% or not an edge up to its corners.
     */
    private static double[] support(Edges edges, double[][] c) {
        double[] out = new double[4], inner = new double[4], outer = new double[4];
        double least = MIN_SUPPORT_PERCENT / 100.0;
        double[][] parts = new double[4][];
        for (int i = 0; i < 4; i++) {
            double[] a = c[i], b = c[(i + 1) % 4];
            if (dist(a, b) < 0.1 * Math.min(edges.w, edges.h)) {
                return new double[4];
            }
            if (edges.onBorder(a, b)) {
                continue;
            }
            // A side may run past the image to a corner cut off: its part in the image is what edges can support.
            double[] part = parts[i] = edges.within(a, b);
            if (part == null || (part[1] - part[0]) * dist(a, b) < 0.1 * Math.min(edges.w, edges.h)
                    || (out[i] = supported(edges, a, b, part[0], part[1], 1, least)) == 0) {
                return new double[4]; // the quadrilateral is no page: spare the rest
            }
        }
        for (int i = 0; i < 4; i++) {
            double[] a = c[i], b = c[(i + 1) % 4];
            if (edges.onBorder(a, b)) {
                continue;
            }
            // A side runs as an edge up to each end of its part in the image (its corners, where it meets another
            // side or a border, or where it leaves the image): the page's, not a line through the background or on
            // past the page. The line may stray from the edge by a pixel or two there (the lines' angles are whole
            // degrees).
            double f0 = parts[i][0], f1 = parts[i][1], end = SIDE_END * (f1 - f0);
            if (supported(edges, a, b, f0, f0 + end, END_REACH, 0.5) == 0
                    || supported(edges, a, b, f1 - end, f1, END_REACH, 0.5) == 0) {
                return new double[4];
            }
            inner[i] = edges.across(a, b, 3, true);
            outer[i] = edges.across(a, b, 3, false);
        }
        for (int i = 0; i < 4; i++) {
            double[] a = c[i], b = c[(i + 1) % 4];
            if (edges.onBorder(a, b)) {
                // The level of the page's own sides that meet it (or the other side, between two borders).
                int before = (i + 3) % 4, after = (i + 1) % 4, from = edges.onBorder(c[before], c[i]) ? after : before;
                int to = edges.onBorder(c[after], c[(after + 1) % 4]) ? from : after;
                double in = (inner[from] + inner[to]) / 2, outside = (outer[from] + outer[to]) / 2;
                out[i] = edges.lightAlong(a, b, 3, outside + BORDER_LIGHT * (in - outside));
            }
        }
        return out;
    }

    /**
     * The share of the points of the side a to b, from {@code f0} to {@code f1} of its length, that edge pixels of its
     * direction support within {@code reach} pixels; 0 when less than half of them lie in the plane, or as soon as the
     * share cannot reach {@code least}.
     */
    private static double supported(
            Edges edges, double[] a, double[] b, double f0, double f1, int reach, double least) {
        double len = dist(a, b);
        // Inward normal of a clockwise (on screen) side: the side's direction turned by +90 degrees.
        double nx = -(b[1] - a[1]) / len, ny = (b[0] - a[0]) / len;
        int samples = (int) Math.ceil(len * (f1 - f0)), hits = 0, inside = 0;
        for (int k = 0; k < samples; k++) {
            if (hits + samples - k < least * samples) {
                return 0;
            }
            double f = f0 + (f1 - f0) * (k + 0.5) / samples, x = a[0] + f * (b[0] - a[0]), y = a[1] + f * (b[1] - a[1]);
            if (x < 1 || y < 1 || x >= edges.w - 1 || y >= edges.h - 1) {
                continue;
            }
            inside++;
            if (edges.supports(x, y, nx, ny, reach)) {
                hits++;
            }
        }
        return inside < samples / 2 || hits < least * samples ? 0 : (double) hits / samples;
    }

    /**
     * Whether the light steps up across every side, sharply: by {@link #MIN_STEP} or more from 3 pixels outside to 3
     * inside, and by not much more from 8 outside to 8 inside (across a gradual change of light, the wider step is
     * some times the narrow one).
     */
    private static boolean sharpSteps(Edges edges, double[][] c) {
        for (int i = 0; i < 4; i++) {
            if (edges.onBorder(c[i], c[(i + 1) % 4])) {
                continue;
            }
            double narrow = step(edges, c[i], c[(i + 1) % 4], 3), wide = step(edges, c[i], c[(i + 1) % 4], 8);
            if (narrow < MIN_STEP || wide > 1.6 * narrow + 0.02) {
                return false;
            }
        }
        return true;
    }

    /** The mean step of the log luminance across the side a to b, from {@code d} pixels outside to {@code d} inside. */
    private static double step(Edges edges, double[] a, double[] b, int d) {
        return edges.across(a, b, d, true) - edges.across(a, b, d, false);
    }

    /** The quadrilateral with each side fitted (total least squares) to the edge pixels along it. */
    private static double[][] refine(Edges edges, double[][] c) {
        double[][] lines = new double[4][];
        for (int i = 0; i < 4; i++) {
            double[] a = c[i], b = c[(i + 1) % 4];
            double len = dist(a, b), ux = (b[0] - a[0]) / len, uy = (b[1] - a[1]) / len, nx = -uy, ny = ux;
            if (edges.onBorder(a, b)) {
                lines[i] = new double[] {nx, ny, nx * a[0] + ny * a[1]};
                continue;
            }
            double sw = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
            for (int[] p : edges.pixels) {
                double rx = p[0] - a[0], ry = p[1] - a[1], along = rx * ux + ry * uy, across = rx * nx + ry * ny;
                int k = p[1] * edges.w + p[0];
                float s = edges.strength[k];
                if (Math.abs(across) > 2.5 || along < 0.05 * len || along > 0.95 * len
                        || edges.gradientAlong(k, nx, ny) < 0.9 * s) {
                    continue;
                }
                sw += s;
                sx += s * p[0];
                sy += s * p[1];
                sxx += s * p[0] * p[0];
                syy += s * p[1] * p[1];
                sxy += s * p[0] * p[1];
            }
            if (sw <= 0) {
                lines[i] = new double[] {nx, ny, nx * a[0] + ny * a[1]};
                continue;
            }
            double mx = sx / sw, my = sy / sw;
            double cxx = sxx / sw - mx * mx, cyy = syy / sw - my * my, cxy = sxy / sw - mx * my;
            // The line's direction is the principal axis of the points; its normal is kept on the inner side.
            double angle = 0.5 * Math.atan2(2 * cxy, cxx - cyy);
            double fx = -Math.sin(angle), fy = Math.cos(angle);
            if (fx * nx + fy * ny < 0) {
                fx = -fx;
                fy = -fy;
            }
            lines[i] = new double[] {fx, fy, fx * mx + fy * my};
        }
        double[][] out = new double[4][];
        for (int i = 0; i < 4; i++) {
            double[] p = intersect(lines[(i + 3) % 4], lines[i]);
            out[i] = p == null ? c[i] : p;
        }
        return out;
    }

    /**
     * The index of the corner that starts the top side: the side whose outward normal points most nearly up, among
     * the sides that the page's lines of print run along ({@code along}: 0 for sides 0 and 2, 1 for sides 1 and 3,
     * -1 when the print does not tell).
     */
    private static int topSide(double[][] c, int along) {
        int best = 0;
        double bestUp = Double.NEGATIVE_INFINITY;
        for (int i = 0; i < 4; i++) {
            double[] a = c[i], b = c[(i + 1) % 4];
            double len = dist(a, b), up = (b[0] - a[0]) / len; // outward normal (dy, -dx) / len; its upward part
            if ((along < 0 || i % 2 == along) && up > bestUp) {
                bestUp = up;
                best = i;
            }
        }
        return best;
    }

    /**
     * Which pair of sides the lines of print on the page run along: 0 for sides 0 and 2, 1 for sides 1 and 3, -1
     * when neither clearly. The page is sampled straightened, inside a margin; across lines of print, the darkness of
     * whole rows alternates (line, gap, line), while along them it changes slowly: the pair whose rows alternate at
     * least twice as strongly wins.
     */
    private static int linesAlong(byte[] luma, int width, int height, double[][] c) {
        double[] q = new double[8];
        for (int i = 0; i < 4; i++) {
            q[2 * i] = c[i][0] + 0.5;
            q[2 * i + 1] = c[i][1] + 0.5;
        }
        double[] toImage = Homography.squareToQuad(q);
        int pw = (int) Math.min(400, (dist(c[0], c[1]) + dist(c[3], c[2])) / 2);
        int ph = (int) Math.min(400, (dist(c[0], c[3]) + dist(c[1], c[2])) / 2);
        if (pw < 40 || ph < 40) {
            return -1;
        }
        double[] rows = new double[ph], cols = new double[pw];
        for (int v = ph / 16; v < ph - ph / 16; v++) {
            for (int u = pw / 16; u < pw - pw / 16; u++) {
                double[] p = Homography.apply(toImage, (u + 0.5) / pw, (v + 0.5) / ph);
                int x = (int) p[0], y = (int) p[1];
                if (x >= 0 && y >= 0 && x < width && y < height) {
                    double dark = 255 - (luma[y * width + x] & 0xff);
                    rows[v] += dark / pw;
                    cols[u] += dark / ph;
                }
            }
        }
        double acrossRows = alternation(rows, ph / 16, ph - ph / 16);
        double acrossCols = alternation(cols, pw / 16, pw - pw / 16);
        return acrossRows > 2 * acrossCols ? 0 : acrossCols > 2 * acrossRows ? 1 : -1;
    }

    /** The mean square of the differences of neighbours in {@code profile[from..to)}. */
    private static double alternation(double[] profile, int from, int to) {
        double sum = 0;
        for (int i = from + 1; i < to; i++) {
            sum += (profile[i] - profile[i - 1]) * (profile[i] - profile[i - 1]);
        }
        return sum / Math.max(1, to - from - 1);
    }

    private static double[] intersect(double[] l1, double[] l2) {
        double det = l1[0] * l2[1] - l1[1] * l2[0];
        if (Math.abs(det) < 1e-9) {
            return null;
        }
        return new double[] {(l1[2] * l2[1] - l1[1] * l2[2]) / det, (l1[0] * l2[2] - l1[2] * l2[0]) / det};
    }

    private static double area(double[][] c) {
        double twice = 0;
        for (int i = 0; i < 4; i++) {
            twice += c[i][0] * c[(i + 1) % 4][1] - c[(i + 1) % 4][0] * c[i][1];
        }
        return twice / 2;
    }

    private static double dist(double[] a, double[] b) {
        return Math.hypot(a[0] - b[0], a[1] - b[1]);
    }

    private static double cross(double[] o, double[] a, double[] b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    }
}
