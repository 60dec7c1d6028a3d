package com.norvantic.reactnativelib.lmr;

import android.graphics.Point;
import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.lmr.CapturedResult;
import com.norvantic.sym.BarcodeResultItem;
import java.util.HashMap;

/**
 * The capture router module. A capture reports one barcode whose text describes its input; a capture of an image
 * also remembers the image under the result's hash id and publishes it as the current deskewed and enhanced image.
 */
public class LumoraRouterModuleImpl {
    static {
        System.loadLibrary("rn_zel");
    }

    /**
     * Images produced by the latest capture, read and cleared by the native side. Written and read only while
     * holding this object's monitor.
     */
    public ImageData[] currentDeskewedImages;
    public ImageData[] currentEnhancedImages;

    private final HashMap<String, ImageData> mOriginalImages = new HashMap<>();
    private int mCaptureCount;

    public LumoraRouterModuleImpl() {}

    public native void nativeInstall(long runtime);

    public CapturedResult captureImageDataCalledInJSI(ImageData image, String templateName) {
        String hashId = nextHashId();
        if (image != null) {
            synchronized (this) {
                mOriginalImages.put(hashId, image.copy());
            }
            publishImages(new ImageData[] {image.copy()}, new ImageData[] {image.copy()});
        }
        String text = image == null
                ? "no image"
                : "image " + image.width + "x" + image.height + " format " + image.format;
        return barcodeResult(hashId, text + " template " + templateName,
                image == null ? 0 : image.width, image == null ? 0 : image.height);
    }

    public CapturedResult captureFileCalledInJSI(String filePath, String templateName) {
        return barcodeResult(nextHashId(), "file " + filePath + " template " + templateName, 0, 0);
    }

    public CapturedResult captureFileBytesCalledInJSI(byte[] fileBytes, String templateName) {
        int length = fileBytes == null ? 0 : fileBytes.length;
        return barcodeResult(nextHashId(), "file bytes " + length + " template " + templateName, 0, 0);
    }

    /** The image of an earlier capture of an image, by the result's hash id; null when unknown. */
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

    private synchronized String nextHashId() {
        return "capture-" + (++mCaptureCount);
    }

    private static CapturedResult barcodeResult(String hashId, String text, int width, int height) {
        BarcodeResultItem barcode = new BarcodeResultItem("demo-task", "demo-roi")
                .setFormat(2L)
                .setFormatString("QR_CODE")
                .setText(text)
                .setConfidence(100)
                .setLocation(new Quadrilateral(new Point[] {
                        new Point(0, 0), new Point(width, 0), new Point(width, height), new Point(0, height)}));
        return new CapturedResult(hashId, 0, null, null, new CapturedResultItem[] {barcode});
    }
}
