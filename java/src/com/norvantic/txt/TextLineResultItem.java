package com.norvantic.txt;

import com.norvantic.core.basic_structures.CapturedResultItem;
import com.norvantic.core.basic_structures.EnumCapturedResultItemType;
import com.norvantic.core.basic_structures.Quadrilateral;

/** A recognised line of text. */
public class TextLineResultItem extends CapturedResultItem {
    private Quadrilateral mLocation;
    private int mConfidence;
    private String mText;
    private String mRawText;
    private String mSpecificationName;
    private CharacterResult[] mCharacterResults;

    public TextLineResultItem() {
        this(null, null);
    }

    public TextLineResultItem(String taskName, String targetROIDefName) {
        super(EnumCapturedResultItemType.CRIT_TEXT_LINE, taskName, targetROIDefName);
    }

    public Quadrilateral getLocation() { return mLocation; }
    public int getConfidence() { return mConfidence; }
    public String getText() { return mText; }
    public String getRawText() { return mRawText; }
    public String getSpecificationName() { return mSpecificationName; }
    public CharacterResult[] getCharacterResults() { return mCharacterResults; }

    public TextLineResultItem setLocation(Quadrilateral v) { mLocation = v; return this; }
    public TextLineResultItem setConfidence(int v) { mConfidence = v; return this; }
    public TextLineResultItem setText(String v) { mText = v; return this; }
    public TextLineResultItem setRawText(String v) { mRawText = v; return this; }
    public TextLineResultItem setSpecificationName(String v) { mSpecificationName = v; return this; }
    public TextLineResultItem setCharacterResults(CharacterResult[] v) { mCharacterResults = v; return this; }
}
