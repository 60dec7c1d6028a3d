package com.norvantic.sym;

import android.util.Range;

/** Details of a linear barcode. */
public class OneDCodeDetails extends BarcodeDetails {
    private Range<Float> mStartPatternRange;
    private Range<Float> mMiddlePatternRange;
    private Range<Float> mEndPatternRange;
    private byte[] mStartCharsBytes;
    private byte[] mStopCharsBytes;
    private byte[] mCheckDigitBytes;

    public Range<Float> getStartPatternRange() { return mStartPatternRange; }
    public Range<Float> getMiddlePatternRange() { return mMiddlePatternRange; }
    public Range<Float> getEndPatternRange() { return mEndPatternRange; }
    public byte[] getStartCharsBytes() { return mStartCharsBytes; }
    public byte[] getStopCharsBytes() { return mStopCharsBytes; }
    public byte[] getCheckDigitBytes() { return mCheckDigitBytes; }

    public OneDCodeDetails setStartPatternRange(Range<Float> r) { mStartPatternRange = r; return this; }
    public OneDCodeDetails setMiddlePatternRange(Range<Float> r) { mMiddlePatternRange = r; return this; }
    public OneDCodeDetails setEndPatternRange(Range<Float> r) { mEndPatternRange = r; return this; }
    public OneDCodeDetails setStartCharsBytes(byte[] b) { mStartCharsBytes = b; return this; }
    public OneDCodeDetails setStopCharsBytes(byte[] b) { mStopCharsBytes = b; return this; }
    public OneDCodeDetails setCheckDigitBytes(byte[] b) { mCheckDigitBytes = b; return this; }
}
