package com.norvantic.core.basic_structures;

/** An image: its pixel bytes and the numbers that describe their layout. */
public class ImageData {
    public byte[] bytes;
    public int width;
    public int height;
    public int stride;
    public int format;
    public int orientation;
    public ImageTag tag;

    public ImageData() {}

    public ImageData(byte[] bytes, int width, int height, int stride, int format, int orientation, ImageTag tag) {
        this.bytes = bytes;
        this.width = width;
        this.height = height;
        this.stride = stride;
        this.format = format;
        this.orientation = orientation;
        this.tag = tag;
    }

    /** A copy with its own bytes. */
    public ImageData copy() {
        return new ImageData(bytes == null ? null : bytes.clone(), width, height, stride, format, orientation, tag);
    }

    @Override
    public String toString() {
        return "ImageData(" + width + "x" + height + ", stride " + stride + ", format " + format + ", orientation "
                + orientation + ", " + (bytes == null ? "no bytes" : bytes.length + " bytes") + ")";
    }
}
