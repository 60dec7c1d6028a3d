package zelbench;

import com.norvantic.core.basic_structures.ImageData;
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

    /** Captures the last image again in Java only; returns the number of items. */
    public int decodeLast(String templateName) {
        return CaptureEngine.capture(mLast, templateName, "bench").result.items.length;
    }
}
