package com.norvantic.core.basic_structures;

import java.util.ArrayDeque;

/** A source of images: images added to its buffer come out of getImage in the order they went in. */
public class ImageSourceAdapter {
    private final ArrayDeque<ImageData> mBuffer = new ArrayDeque<>();

    public synchronized void addImageToBuffer(ImageData image) {
        if (image != null) {
            mBuffer.addLast(image);
        }
    }

    /** The oldest buffered image, or null when the buffer is empty. */
    public synchronized ImageData getImage() {
        return mBuffer.pollFirst();
    }

    public synchronized int getBufferedCount() {
        return mBuffer.size();
    }
}
