package com.norvantic.core.basic_structures;

import android.graphics.Point;

/** A polygon given by its corners, in order. */
public class Quadrilateral {
    public Point[] points;

    public Quadrilateral() {}

    public Quadrilateral(Point[] points) {
        this.points = points;
    }

    /** The enclosed area (shoelace formula), truncated to an int; 0 without points. */
    public int getArea() {
        if (points == null || points.length < 3) {
            return 0;
        }
        long twice = 0;
        for (int i = 0; i < points.length; i++) {
            Point a = points[i];
            Point b = points[(i + 1) % points.length];
            if (a == null || b == null) {
                return 0;
            }
            twice += (long) a.x * b.y - (long) b.x * a.y;
        }
        return (int) (Math.abs(twice) / 2);
    }
}
