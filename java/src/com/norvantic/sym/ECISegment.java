package com.norvantic.sym;

/** A run of barcode bytes in one character set (Extended Channel Interpretation). */
public class ECISegment {
    public int eciValue;
    public int startIndex;
    public int length;
    public String charsetEncoding;

    public ECISegment() {}

    public ECISegment(int eciValue, String charsetEncoding, int startIndex, int length) {
        this.eciValue = eciValue;
        this.charsetEncoding = charsetEncoding;
        this.startIndex = startIndex;
        this.length = length;
    }
}
