package com.norvantic.reactnativelib.lmr;

import com.norvantic.core.basic_structures.EnumErrorCode;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.imaging.ImageFiles;
import com.norvantic.lmr.CaptureEngine;
import com.norvantic.lmr.CapturedResult;
import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.InvalidPathException;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The capture router module: runs a capture template (see {@link CaptureEngine}) on an image, a file or a file's
 * bytes. Every capture that has an image remembers it under the result's {@code originalImageHashId}, for
 * {@link #getOriginalImageCalledInJSI}; the router keeps the last {@value #KEPT_ORIGINALS} such images and forgets
 * older ones. A document template that deskews a page publishes the deskewed and enhanced images in
 * {@link #currentDeskewedImages} and {@link #currentEnhancedImages}.
 *
 * <p>An inconsistent image (stride too small, too few bytes, unknown format) raises an
 * {@link IllegalArgumentException}. A file or byte array that cannot be decoded gives a result without items whose
 * error code ({@link EnumErrorCode}) and message say why.
 */
public class LumoraRouterModuleImpl {
    static {
        System.loadLibrary("rn_zel");
    }

    /** How many original images the router keeps. */
    public static final int KEPT_ORIGINALS = 8;

    /**
     * Images produced by the latest capture, read and cleared by the native side. Written and read only while
     * holding this object's monitor.
     */
    public ImageData[] currentDeskewedImages;
    public ImageData[] currentEnhancedImages;

    private final Map<String, ImageData> mOriginalImages = new LinkedHashMap<>(16, 0.75f, false) {
        private static final long serialVersionUID = 1L;

        @Override
        protected boolean removeEldestEntry(Map.Entry<String, ImageData> eldest) {
            return size() > KEPT_ORIGINALS;
        }
    };
    private long mCaptureCount;

    public LumoraRouterModuleImpl() {}

    public native void nativeInstall(long runtime);

    public CapturedResult captureImageDataCalledInJSI(ImageData image, String templateName) {
        return capture(image, templateName);
    }

    public CapturedResult captureFileCalledInJSI(String filePath, String templateName) {
        ImageData image;
        try {
            image = ImageFiles.read(Path.of(filePath));
        } catch (NoSuchFileException | AccessDeniedException | InvalidPathException e) {
            return CaptureEngine.failure(null, EnumErrorCode.EC_FILE_NOT_FOUND,
                    "cannot open file \"" + filePath + "\"").result;
        } catch (IOException e) {
            return CaptureEngine.failure(null, EnumErrorCode.EC_IMAGE_READ_FAILED, e.getMessage()).result;
        }
        return capture(image, templateName);
    }

    public CapturedResult captureFileBytesCalledInJSI(byte[] fileBytes, String templateName) {
        ImageData image;
        try {
            image = ImageFiles.decode(fileBytes == null ? new byte[0] : fileBytes, "file bytes");
        } catch (IOException e) {
            return CaptureEngine.failure(null, EnumErrorCode.EC_IMAGE_READ_FAILED, e.getMessage()).result;
        }
        return capture(image, templateName);
    }

    /** The image of a recent capture, by the result's hash id; null when unknown or forgotten. */
    public synchronized ImageData getOriginalImageCalledInJSI(String originalImageHashId) {
        ImageData image = mOriginalImages.get(originalImageHashId);
        return image == null ? null : image.copy();
    }

    /** Stores the current images for the native side to collect. */
    public void publishImages(ImageData[] deskewed, ImageData[] enhanced) {
        synchronized (this) {
            currentDeskewedImages = deskewed;
            currentEnhancedImages = enhanced;
        }
    }

    private CapturedResult capture(ImageData image, String templateName) {
        if (image == null) {
            throw new IllegalArgumentException("no image to capture");
        }
        String hashId;
        synchronized (this) {
            hashId = String.format("%016x", ++mCaptureCount * 0x9E3779B97F4A7C15L);
        }
        CaptureEngine.Outcome outcome = CaptureEngine.capture(image, templateName, hashId);
        synchronized (this) {
            // The image is this call's own (the library hands a fresh copy); keep it as it is.
            mOriginalImages.put(hashId, image);
        }
        if (outcome.deskewed != null) {
            publishImages(outcome.deskewed, outcome.enhanced);
        }
        return outcome.result;
    }
}
