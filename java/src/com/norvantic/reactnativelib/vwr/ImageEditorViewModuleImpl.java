package com.norvantic.reactnativelib.vwr;

import com.norvantic.core.basic_structures.ImageData;

/** The image editor view module: keeps the image handed to the editor view. */
public class ImageEditorViewModuleImpl {
    static {
        System.loadLibrary("rn_zel");
    }

    private ImageData mOriginalImage;
    private int mViewId;

    public ImageEditorViewModuleImpl() {}

    public native void nativeInstall(long runtime);

    public synchronized void setOriginalImageCalledInJSI(ImageData image, int viewId) {
        mOriginalImage = image;
        mViewId = viewId;
    }

    public synchronized ImageData getOriginalImage() {
        return mOriginalImage;
    }

    public synchronized int getViewId() {
        return mViewId;
    }
}
