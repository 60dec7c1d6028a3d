package com.norvantic.sym;

/** Details of an Aztec code. */
public class AztecDetails extends BarcodeDetails {
    private int mRows;
    private int mColumns;
    private int mLayerNumber;

    public int getRows() { return mRows; }
    public int getColumns() { return mColumns; }
    public int getLayerNumber() { return mLayerNumber; }

    public AztecDetails setRows(int v) { mRows = v; return this; }
    public AztecDetails setColumns(int v) { mColumns = v; return this; }
    public AztecDetails setLayerNumber(int v) { mLayerNumber = v; return this; }
}
