package com.norvantic.reactnativelib.basicutils;

import com.norvantic.core.basic_structures.ImageData;
import java.util.Base64;

/** Image helpers shared by the modules. */
public final class ImageUtilKt {
    private ImageUtilKt() {}

    /**
     * Base64 (standard alphabet, padded, unwrapped) of the image's bytes; null for no image or no bytes.
     *
     * @throws IllegalArgumentException for an image of negative size
     */
    public static String imageData2base64(ImageData image) {
        if (image == null || image.bytes == null) {
            return null;
        }
        if (image.width < 0 || image.height < 0) {
            throw new IllegalArgumentException("image size " + image.width + "x" + image.height + " is negative");
        }
        return Base64.getEncoder().encodeToString(image.bytes);
    }
}
