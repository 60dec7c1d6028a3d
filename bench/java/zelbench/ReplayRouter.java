package zelbench;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.imaging.ImageOps;
import com.norvantic.core.imaging.Pixels;
import com.norvantic.lmr.CaptureEngine;
import com.norvantic.lmr.CapturedResult;
import com.norvantic.reactnativelib.lmr.LumoraRouterModuleImpl;

/**
 * The bundled router, able to split a capture for the benchmark: it keeps the last image it was given, decodes that
 * image on request without the library ({@link #decodeLast}), and, once {@link #replay} is on, answers captures with
 * the result of its last real capture, so that a capture then costs only the library's part.
 */
public class ReplayRouter extends LumoraRouterModuleImpl {
    private ImageData mLast;
    private CapturedResult mLastResult;
    private boolean mReplay;

    @Override
    public CapturedResult captureImageDataCalledInJSI(ImageData image, String templateName) {
        mLast = image;
        if (!mReplay || mLastResult == null) {
            mLastResult = super.captureImageDataCalledInJSI(image, templateName);
        }
        return mLastResult;
    }

    public void replay(boolean on) {
        mReplay = on;
    }

    /** The luminance plane of the last image, as a capture makes it; returns its length. */
    public int luminanceOfLast() {
        return Pixels.luminance(mLast).length;
    }

    /** The last image in gray by channel weights, as imageProcessor_convertToGray makes it; returns its width. */
    public int grayOfLast() {
        return ImageOps.toGray(mLast, 0.299f, 0.587f, 0.114f).width;
    }

    /** Captures the last image again in Java only; returns the number of items. */
    public int decodeLast(String templateName) {
        return CaptureEngine.capture(mLast, templateName, "bench").result.items.length;
    }
}
