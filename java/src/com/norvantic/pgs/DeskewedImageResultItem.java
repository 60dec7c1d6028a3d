package com.norvantic.pgs;

import android.graphics.Matrix;
import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.EnumCapturedResultItemType;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.Quadrilateral;

/** A document image straightened from a quadrilateral of the original. */
public class DeskewedImageResultItem extends CapturedResultItem {
    private Quadrilateral mSourceDeskewQuad;
    private ImageData mImageData;
    private int mCrossVerificationStatus;
    private Matrix mOriginalToLocalMatrix;

    public DeskewedImageResultItem() {
        this(null, null);
    }

    public DeskewedImageResultItem(String taskName, String targetROIDefName) {
        super(EnumCapturedResultItemType.CRIT_DESKEWED_IMAGE, taskName, targetROIDefName);
    }

    public Quadrilateral getSourceDeskewQuad() { return mSourceDeskewQuad; }
    public ImageData getImageData() { return mImageData; }
    public int getCrossVerificationStatus() { return mCrossVerificationStatus; }
    public Matrix getOriginalToLocalMatrix() { return mOriginalToLocalMatrix; }

    public DeskewedImageResultItem setSourceDeskewQuad(Quadrilateral v) { mSourceDeskewQuad = v; return this; }
    public DeskewedImageResultItem setImageData(ImageData v) { mImageData = v; return this; }
    public DeskewedImageResultItem setCrossVerificationStatus(int v) { mCrossVerificationStatus = v; return this; }
    public DeskewedImageResultItem setOriginalToLocalMatrix(Matrix v) { mOriginalToLocalMatrix = v; return this; }
}
