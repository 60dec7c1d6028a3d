package com.norvantic.sym;

import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.EnumCapturedResultItemType;
import com.norvantic.core.basic_structures.Quadrilateral;

/** A decoded barcode. */
public class BarcodeResultItem extends CapturedResultItem {
    private long mFormat;
    private String mFormatString;
    private String mText;
    private Quadrilateral mLocation;
    private int mConfidence;
    private int mAngle;
    private int mModuleSize;
    private boolean mIsMirrored;
    private boolean mIsDPM;
    private byte[] mBytes;
    private ECISegment[] mECISegments;
    private BarcodeDetails mDetails;

    public BarcodeResultItem() {
        this(null, null);
    }

    public BarcodeResultItem(String taskName, String targetROIDefName) {
        super(EnumCapturedResultItemType.CRIT_BARCODE, taskName, targetROIDefName);
    }

    public long getFormat() { return mFormat; }
    public String getFormatString() { return mFormatString; }
    public String getText() { return mText; }
    public Quadrilateral getLocation() { return mLocation; }
    public int getConfidence() { return mConfidence; }
    public int getAngle() { return mAngle; }
    public int getModuleSize() { return mModuleSize; }
    public boolean isMirrored() { return mIsMirrored; }
    public boolean isDPM() { return mIsDPM; }
    public byte[] getBytes() { return mBytes; }
    public ECISegment[] getECISegments() { return mECISegments; }
    public BarcodeDetails getDetails() { return mDetails; }

    public BarcodeResultItem setFormat(long v) { mFormat = v; return this; }
    public BarcodeResultItem setFormatString(String v) { mFormatString = v; return this; }
    public BarcodeResultItem setText(String v) { mText = v; return this; }
    public BarcodeResultItem setLocation(Quadrilateral v) { mLocation = v; return this; }
    public BarcodeResultItem setConfidence(int v) { mConfidence = v; return this; }
    public BarcodeResultItem setAngle(int v) { mAngle = v; return this; }
    public BarcodeResultItem setModuleSize(int v) { mModuleSize = v; return this; }
    public BarcodeResultItem setMirrored(boolean v) { mIsMirrored = v; return this; }
    public BarcodeResultItem setDPM(boolean v) { mIsDPM = v; return this; }
    public BarcodeResultItem setBytes(byte[] v) { mBytes = v; return this; }
    public BarcodeResultItem setECISegments(ECISegment[] v) { mECISegments = v; return this; }
    public BarcodeResultItem setDetails(BarcodeDetails v) { mDetails = v; return this; }
}
