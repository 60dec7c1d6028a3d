package com.norvantic.lmr;

import android.graphics.Matrix;
import com.norvantic.core.basic_structures.CapturedResultItem;

/** What one capture found. */
public class CapturedResult {
    public String originalImageHashId;
    public String errorMessage;
    public int errorCode;
    public Matrix rotationTransformMatrix;
    public CapturedResultItem[] items;

    public CapturedResult() {}

    public CapturedResult(String originalImageHashId, int errorCode, String errorMessage,
            Matrix rotationTransformMatrix, CapturedResultItem[] items) {
        this.originalImageHashId = originalImageHashId;
        this.errorCode = errorCode;
        this.errorMessage = errorMessage;
        this.rotationTransformMatrix = rotationTransformMatrix;
        this.items = items;
    }
}
