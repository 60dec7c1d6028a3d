package com.norvantic.core.basic_structures;

/** Where an image came from. */
public class ImageTag {
    public int imageId;

    public ImageTag() {}

    public ImageTag(int imageId) {
        this.imageId = imageId;
    }
}
