package zelbench;

import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.lmr.CapturedResult;
import com.norvantic.pgs.DeskewedImageResultItem;
import com.norvantic.pgs.EnhancedImageResultItem;
import com.norvantic.reactnativelib.lmr.LumoraRouterModuleImpl;

/** The router module of the soak: every capture answers with a document result holding two images of 1 MiB. */
public class SoakRouterModule extends LumoraRouterModuleImpl {
    private static final CapturedResult RESULT = new CapturedResult("soak", 0, null, null, new CapturedResultItem[] {
        new DeskewedImageResultItem("deskew", "roi").setImageData(gray(1024, 1024)),
        new EnhancedImageResultItem("enhance", "roi").setImageData(gray(1024, 1024)),
    });

    private static ImageData gray(int width, int height) {
        byte[] bytes = new byte[width * height];
        for (int k = 0; k < bytes.length; k += 4096) {
            bytes[k] = (byte) k;
        }
        return new ImageData(bytes, width, height, width, 0, 0, null);
    }

    @Override
    public CapturedResult captureImageDataCalledInJSI(ImageData image, String templateName) {
        return RESULT;
    }
}
