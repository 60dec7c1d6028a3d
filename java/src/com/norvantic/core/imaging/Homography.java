package com.norvantic.core.imaging;

/**
 * Plane perspective transforms as 3×3 matrices, row by row: {@code (x, y)} maps to
 * {@code ((m0 x + m1 y + m2) / w, (m3 x + m4 y + m5) / w)} with {@code w = m6 x + m7 y + m8}.
 */
public final class Homography {
    private Homography() {}

    /**
     * The transform of the unit square onto a quadrilateral {x0, y0, ..., x3, y3}: (0, 0) to corner 0, (1, 0) to
     * corner 1, (1, 1) to corner 2, (0, 1) to corner 3 (Heckbert's closed form).
     */
    public static double[] squareToQuad(double[] q) {
        double x0 = q[0], y0 = q[1], x1 = q[2], y1 = q[3], x2 = q[4], y2 = q[5], x3 = q[6], y3 = q[7];
        double dx1 = x1 - x2, dx2 = x3 - x2, dx3 = x0 - x1 + x2 - x3;
        double dy1 = y1 - y2, dy2 = y3 - y2, dy3 = y0 - y1 + y2 - y3;
        double g = 0, h = 0;
        double den = dx1 * dy2 - dx2 * dy1;
        if ((dx3 != 0 || dy3 != 0) && den != 0) {
            g = (dx3 * dy2 - dx2 * dy3) / den;
            h = (dx1 * dy3 - dx3 * dy1) / den;
        }
        return new double[] {
            x1 - x0 + g * x1, x3 - x0 + h * x3, x0,
            y1 - y0 + g * y1, y3 - y0 + h * y3, y0,
            g, h, 1};
    }

    public static double[] apply(double[] m, double x, double y) {
        double w = m[6] * x + m[7] * y + m[8];
        return new double[] {(m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w};
    }

    /** {@code a × b}. */
    public static double[] multiply(double[] a, double[] b) {
        double[] out = new double[9];
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 3; c++) {
                out[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
            }
        }
        return out;
    }

    /** The inverse (by the adjugate); the matrix must not be singular. */
    public static double[] invert(double[] m) {
        double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
        double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
        double det = a * A + b * B + c * C;
        if (det == 0) {
            throw new IllegalArgumentException("the quadrilateral is degenerate");
        }
        return new double[] {
            A / det, -(b * i - c * h) / det, (b * f - c * e) / det,
            B / det, (a * i - c * g) / det, -(a * f - c * d) / det,
            C / det, -(a * h - b * g) / det, (a * e - b * d) / det};
    }
}
