package com.norvantic.sym;

/** Details of a PDF417 code. */
public class PDF417Details extends BarcodeDetails {
    private int mRows;
    private int mColumns;
    private int mErrorCorrectionLevel;
    private boolean mHasLeftRowIndicator;
    private boolean mHasRightRowIndicator;
    private int[] mCodewords;

    public int getRows() { return mRows; }
    public int getColumns() { return mColumns; }
    public int getErrorCorrectionLevel() { return mErrorCorrectionLevel; }
    public boolean hasLeftRowIndicator() { return mHasLeftRowIndicator; }
    public boolean hasRightRowIndicator() { return mHasRightRowIndicator; }
    public int[] getCodewords() { return mCodewords; }

    public PDF417Details setRows(int v) { mRows = v; return this; }
    public PDF417Details setColumns(int v) { mColumns = v; return this; }
    public PDF417Details setErrorCorrectionLevel(int v) { mErrorCorrectionLevel = v; return this; }
    public PDF417Details setHasLeftRowIndicator(boolean v) { mHasLeftRowIndicator = v; return this; }
    public PDF417Details setHasRightRowIndicator(boolean v) { mHasRightRowIndicator = v; return this; }
    public PDF417Details setCodewords(int[] v) { mCodewords = v; return this; }
}
