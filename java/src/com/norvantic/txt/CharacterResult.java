package com.norvantic.txt;

import com.norvantic.core.basic_structures.Quadrilateral;

/** One recognised character with its three best candidates (high, medium, low) and their confidences. */
public class CharacterResult {
    public char characterH;
    public char characterM;
    public char characterL;
    public int characterHConfidence;
    public int characterMConfidence;
    public int characterLConfidence;
    private Quadrilateral mLocation;

    public CharacterResult() {}

    public CharacterResult(char h, int hConfidence, char m, int mConfidence, char l, int lConfidence,
            Quadrilateral location) {
        characterH = h;
        characterHConfidence = hConfidence;
        characterM = m;
        characterMConfidence = mConfidence;
        characterL = l;
        characterLConfidence = lConfidence;
        mLocation = location;
    }

    public Quadrilateral getLocation() { return mLocation; }

    public CharacterResult setLocation(Quadrilateral v) { mLocation = v; return this; }
}
