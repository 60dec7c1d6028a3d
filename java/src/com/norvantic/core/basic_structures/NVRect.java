package com.norvantic.core.basic_structures;

/** A rectangle by its edges, in pixels or in percent of the image. */
public class NVRect {
    public float left;
    public float top;
    public float right;
    public float bottom;
    public boolean measuredInPercentage;

    public NVRect() {}

    public NVRect(float left, float top, float right, float bottom, boolean measuredInPercentage) {
        this.left = left;
        this.top = top;
        this.right = right;
        this.bottom = bottom;
        this.measuredInPercentage = measuredInPercentage;
    }
}
