package com.norvantic.pgs;

import android.graphics.Matrix;
import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.EnumCapturedResultItemType;
import com.norvantic.core.basic_structures.ImageData;

/**
 * An enhanced document image: the deskewed page in gray with its light evened out and its contrast stretched
 * ({@link DocumentEnhancer}), or in black and white for the {@code _Binary} template.
 */
public class EnhancedImageResultItem extends CapturedResultItem {
    private ImageData mImageData;
    private Matrix mOriginalToLocalMatrix;

    public EnhancedImageResultItem() {
        this(null, null);
    }

    public EnhancedImageResultItem(String taskName, String targetROIDefName) {
        super(EnumCapturedResultItemType.CRIT_ENHANCED_IMAGE, taskName, targetROIDefName);
    }

    public ImageData getImageData() { return mImageData; }
    public Matrix getOriginalToLocalMatrix() { return mOriginalToLocalMatrix; }

    public EnhancedImageResultItem setImageData(ImageData v) { mImageData = v; return this; }
    public EnhancedImageResultItem setOriginalToLocalMatrix(Matrix v) { mOriginalToLocalMatrix = v; return this; }
}
