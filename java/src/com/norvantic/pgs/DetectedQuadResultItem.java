package com.norvantic.pgs;

import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.EnumCapturedResultItemType;
import com.norvantic.core.basic_structures.Quadrilateral;

/** A detected document boundary. */
public class DetectedQuadResultItem extends CapturedResultItem {
    private Quadrilateral mLocation;
    private int mConfidenceAsDocumentBoundary;
    private int mCrossVerificationStatus;

    public DetectedQuadResultItem() {
        this(null, null);
    }

    public DetectedQuadResultItem(String taskName, String targetROIDefName) {
        super(EnumCapturedResultItemType.CRIT_DETECTED_QUAD, taskName, targetROIDefName);
    }

    public Quadrilateral getLocation() { return mLocation; }
    public int getConfidenceAsDocumentBoundary() { return mConfidenceAsDocumentBoundary; }
    public int getCrossVerificationStatus() { return mCrossVerificationStatus; }

    public DetectedQuadResultItem setLocation(Quadrilateral v) { mLocation = v; return this; }
    public DetectedQuadResultItem setConfidenceAsDocumentBoundary(int v) { mConfidenceAsDocumentBoundary = v; return this; }
    public DetectedQuadResultItem setCrossVerificationStatus(int v) { mCrossVerificationStatus = v; return this; }
}
