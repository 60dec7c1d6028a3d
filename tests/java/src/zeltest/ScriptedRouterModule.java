package zeltest;

import android.graphics.Point;
import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.lmr.CapturedResult;
import com.norvantic.reactnativelib.lmr.LumoraRouterModuleImpl;
import com.norvantic.sym.BarcodeResultItem;
import java.util.HashMap;

/**
 * The router module with every method the library calls scripted. Unscripted, a capture reports one barcode whose
 * text describes its input; a capture of an image also remembers the image under the result's hash id
 * ("capture-N") and publishes it as the current deskewed and enhanced image. (The bundled router captures for real.)
 */
public class ScriptedRouterModule extends LumoraRouterModuleImpl {
    private final HashMap<String, ImageData> mOriginalImages = new HashMap<>();
    private int mCaptureCount;

    @Override
    public CapturedResult captureImageDataCalledInJSI(ImageData image, String templateName) {
        return Script.answer("captureImageDataCalledInJSI", () -> placeholderCapture(image, templateName), image,
                templateName);
    }

    @Override
    public CapturedResult captureFileCalledInJSI(String filePath, String templateName) {
        return Script.answer("captureFileCalledInJSI",
                () -> barcodeResult(nextHashId(), "file " + filePath + " template " + templateName, 0, 0), filePath,
                templateName);
    }

    @Override
    public CapturedResult captureFileBytesCalledInJSI(byte[] fileBytes, String templateName) {
        int length = fileBytes == null ? 0 : fileBytes.length;
        return Script.answer("captureFileBytesCalledInJSI",
                () -> barcodeResult(nextHashId(), "file bytes " + length + " template " + templateName, 0, 0),
                fileBytes, templateName);
    }

    @Override
    public ImageData getOriginalImageCalledInJSI(String originalImageHashId) {
        return Script.answer("getOriginalImageCalledInJSI", () -> {
            synchronized (this) {
                ImageData image = mOriginalImages.get(originalImageHashId);
                return image == null ? null : image.copy();
            }
        }, originalImageHashId);
    }

    private CapturedResult placeholderCapture(ImageData image, String templateName) {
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
