package com.norvantic.reactnativelib.vwr;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.ImageSourceAdapter;
import com.norvantic.core.imaging.ImageFiles;
import com.norvantic.reactnativelib.core.ImageSourceAdapterModuleImpl;
import java.io.IOException;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.Map;

/**
 * The image editor view module: keeps the image handed to each editor view, by view id. Each view's image is also
 * an image source named {@code "editorView/ID"} ({@link #sourceName}), so scripts read it back with
 * {@code isaGetImageData("editorView/7")} (a copy; the view keeps its image). Java reads it with
 * {@link #getImage(int)} and saves it with {@link #saveImage}.
 */
public class ImageEditorViewModuleImpl {
    static {
        System.loadLibrary("rn_zel");
    }

    private final Map<Integer, ImageData> mImages = new HashMap<>();
    private ImageData mOriginalImage;
    private int mViewId;

    public ImageEditorViewModuleImpl() {}

    public native void nativeInstall(long runtime);

    public void setOriginalImageCalledInJSI(ImageData image, int viewId) {
        synchronized (this) {
            mOriginalImage = image;
            mViewId = viewId;
            mImages.put(viewId, image);
        }
        ImageSourceAdapterModuleImpl.registerISA(sourceName(viewId), new ViewSource(viewId));
    }

    /** The image source name of a view's image. */
    public static String sourceName(int viewId) {
        return "editorView/" + viewId;
    }

    /** A copy of the view's image, or null when it has none. */
    public synchronized ImageData getImage(int viewId) {
        ImageData image = mImages.get(viewId);
        return image == null ? null : image.copy();
    }

    /** Saves the view's image, encoded by the file's extension. */
    public void saveImage(int viewId, String path, boolean overwrite) throws IOException {
        ImageData image = getImage(viewId);
        if (image == null) {
            throw new IllegalStateException("editor view " + viewId + " has no image");
        }
        ImageFiles.save(image, Path.of(path), overwrite);
    }

    /** The image most recently handed to any view. */
    public synchronized ImageData getOriginalImage() {
        return mOriginalImage;
    }

    /** The view id of the most recent hand-over. */
    public synchronized int getViewId() {
        return mViewId;
    }

    /** A view's image as an image source: every getImage gives a copy of it. */
    private final class ViewSource extends ImageSourceAdapter {
        private final int mId;

        ViewSource(int id) {
            mId = id;
        }

        @Override
        public ImageData getImage() {
            return ImageEditorViewModuleImpl.this.getImage(mId);
        }
    }
}
