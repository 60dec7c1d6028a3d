package com.norvantic.pgs;

import android.graphics.Point;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.core.imaging.ImageOps;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

/**
 * Finds a document page: the largest light region of the image, taken as a quadrilateral.
 *
 * <p>The luminance is reduced (area mean) to at most {@value #WORK_SIZE} pixels on its long side and split at
 * Otsu's threshold; the largest 4-connected light region is the page. Its convex hull gives the page's outline, and
 * the four hull points enclosing the largest area are its corners, reported clockwise from the one nearest the
 * image's top-left corner.
 *
 * <p>Handles: a page clearly lighter than a darker background, at any angle and in perspective, partly covered or
 * with dark print on it, reaching the image border or not. Does not handle: a page on a background as light as
 * itself, a page darker than its background, a page touching other light objects (they merge into one region),
 * curved or folded pages (the corners are those of the hull), and pages below {@value #MIN_AREA_PERCENT}% of the
 * image, which give no result.
 */
public final class DocumentDetector {
    static final int WORK_SIZE = 480;
    static final int MIN_AREA_PERCENT = 5;

    /** What was found: the corners and the share (percent) of the quadrilateral that the light region fills. */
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
        if (width < 8 || height < 8) {
            return null;
        }
        int step = Math.max(1, (Math.max(width, height) + WORK_SIZE - 1) / WORK_SIZE);
        int w = width / step, h = height / step;
        byte[] small = new byte[w * h];
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int sum = 0;
                for (int dy = 0; dy < step; dy++) {
                    for (int dx = 0; dx < step; dx++) {
                        sum += luma[(y * step + dy) * width + x * step + dx] & 0xff;
                    }
                }
                small[y * w + x] = (byte) (sum / (step * step));
            }
        }
        int threshold = ImageOps.otsu(small);
        int[] region = largestLightRegion(small, w, h, threshold);
        if (region == null) {
            return null;
        }
        List<int[]> hull = convexHull(region, w, h);
        if (hull.size() < 4) {
            return null;
        }
        int[] best = largestQuad(hull);
        double area = Math.abs(area(hull, best));
        if (area * 100 < (double) MIN_AREA_PERCENT * w * h) {
            return null;
        }
        int count = 0;
        for (int v : region) {
            count += v;
        }
        int confidence = (int) Math.min(100, Math.round(100.0 * count / Math.max(1, area)));
        Point[] corners = new Point[4];
        int first = 0;
        for (int i = 0; i < 4; i++) {
            int[] p = hull.get(best[i]);
            // The pixel's centre in the full image.
            corners[i] = new Point(Math.round((p[0] + 0.5f) * step), Math.round((p[1] + 0.5f) * step));
            Point f = corners[first];
            if (corners[i].x + corners[i].y < f.x + f.y) {
                first = i;
            }
        }
        Point[] ordered = new Point[4];
        for (int i = 0; i < 4; i++) {
            ordered[i] = corners[(first + i) % 4];
        }
        return new Page(new Quadrilateral(ordered), confidence);
    }

    /** A mask (1 inside) of the largest 4-connected region of pixels at or above the threshold. */
    private static int[] largestLightRegion(byte[] img, int w, int h, int threshold) {
        int[] label = new int[w * h];
        int bestLabel = 0, bestSize = 0, next = 0;
        ArrayDeque<Integer> queue = new ArrayDeque<>();
        for (int start = 0; start < w * h; start++) {
            if (label[start] != 0 || (img[start] & 0xff) < threshold) {
                continue;
            }
            int id = ++next, size = 0;
            label[start] = id;
            queue.add(start);
            while (!queue.isEmpty()) {
                int i = queue.poll();
                size++;
                int x = i % w, y = i / w;
                int[] around = {x > 0 ? i - 1 : -1, x < w - 1 ? i + 1 : -1, y > 0 ? i - w : -1, y < h - 1 ? i + w : -1};
                for (int n : around) {
                    if (n >= 0 && label[n] == 0 && (img[n] & 0xff) >= threshold) {
                        label[n] = id;
                        queue.add(n);
                    }
                }
            }
            if (size > bestSize) {
                bestSize = size;
                bestLabel = id;
            }
        }
        if (bestLabel == 0) {
            return null;
        }
        int[] mask = new int[w * h];
        for (int i = 0; i < mask.length; i++) {
            mask[i] = label[i] == bestLabel ? 1 : 0;
        }
        return mask;
    }

    /** The convex hull (Andrew's monotone chain) of the region's row ends, anticlockwise on screen. */
    private static List<int[]> convexHull(int[] mask, int w, int h) {
        List<int[]> points = new ArrayList<>();
        for (int y = 0; y < h; y++) {
            int first = -1, last = -1;
            for (int x = 0; x < w; x++) {
                if (mask[y * w + x] != 0) {
                    if (first < 0) {
                        first = x;
                    }
                    last = x;
                }
            }
            if (first >= 0) {
                points.add(new int[] {first, y});
                if (last != first) {
                    points.add(new int[] {last, y});
                }
            }
        }
        points.sort((a, b) -> a[0] != b[0] ? Integer.compare(a[0], b[0]) : Integer.compare(a[1], b[1]));
        int n = points.size();
        int[][] hull = new int[2 * n][];
        int k = 0;
        for (int i = 0; i < n; i++) {
            while (k >= 2 && cross(hull[k - 2], hull[k - 1], points.get(i)) <= 0) {
                k--;
            }
            hull[k++] = points.get(i);
        }
        for (int i = n - 2, lower = k + 1; i >= 0; i--) {
            while (k >= lower && cross(hull[k - 2], hull[k - 1], points.get(i)) <= 0) {
                k--;
            }
            hull[k++] = points.get(i);
        }
        List<int[]> out = new ArrayList<>();
        for (int i = 0; i < k - 1; i++) {
            out.add(hull[i]);
        }
        return out;
    }

    /** Indices (in hull order) of the four hull points enclosing the largest area. */
    private static int[] largestQuad(List<int[]> hull) {
        List<int[]> pts = hull;
        int n = pts.size();
        // Corners of a page are hull points; many hull points lie on its straight edges. Keep those that turn.
        int[] best = {0, Math.min(1, n - 1), Math.min(2, n - 1), Math.min(3, n - 1)};
        double bestArea = -1;
        List<Integer> candidates = new ArrayList<>();
        for (int i = 0; i < n; i++) {
            int[] a = pts.get((i + n - 1) % n), b = pts.get(i), c = pts.get((i + 1) % n);
            double turn = Math.abs(cross(a, b, c)) / Math.max(1e-9, Math.hypot(c[0] - a[0], c[1] - a[1]));
            if (turn > 0.3 || n <= 40) {
                candidates.add(i);
            }
        }
        while (candidates.size() > 60) { // keep the search small: every other candidate
            List<Integer> fewer = new ArrayList<>();
            for (int i = 0; i < candidates.size(); i += 2) {
                fewer.add(candidates.get(i));
            }
            candidates = fewer;
        }
        int m = candidates.size();
        for (int a = 0; a < m; a++) {
            for (int b = a + 1; b < m; b++) {
                for (int c = b + 1; c < m; c++) {
                    for (int d = c + 1; d < m; d++) {
                        int[] quad = {candidates.get(a), candidates.get(b), candidates.get(c), candidates.get(d)};
                        double area = Math.abs(area(pts, quad));
                        if (area > bestArea) {
                            bestArea = area;
                            best = quad;
                        }
                    }
                }
            }
        }
        // Clockwise on screen (y down): the hull is anticlockwise in those coordinates, so reverse if needed.
        if (area(pts, best) < 0) {
            best = new int[] {best[3], best[2], best[1], best[0]};
        }
        return best;
    }

    /** Signed area of the hull points at the indices (positive when clockwise on screen). */
    private static double area(List<int[]> pts, int[] idx) {
        double twice = 0;
        for (int i = 0; i < idx.length; i++) {
            int[] a = pts.get(idx[i]), b = pts.get(idx[(i + 1) % idx.length]);
            twice += (double) a[0] * b[1] - (double) b[0] * a[1];
        }
        return twice / 2;
    }

    private static long cross(int[] o, int[] a, int[] b) {
        return (long) (a[0] - o[0]) * (b[1] - o[1]) - (long) (a[1] - o[1]) * (b[0] - o[0]);
    }
}
