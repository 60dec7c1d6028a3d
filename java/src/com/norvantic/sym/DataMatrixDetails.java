package com.norvantic.sym;

/** Details of a DataMatrix code. */
public class DataMatrixDetails extends BarcodeDetails {
    private int mRows;
    private int mColumns;
    private int mDataRegionRows;
    private int mDataRegionColumns;
    private int mDataRegionNumber;

    public int getRows() { return mRows; }
    public int getColumns() { return mColumns; }
    public int getDataRegionRows() { return mDataRegionRows; }
    public int getDataRegionColumns() { return mDataRegionColumns; }
    public int getDataRegionNumber() { return mDataRegionNumber; }

    public DataMatrixDetails setRows(int v) { mRows = v; return this; }
    public DataMatrixDetails setColumns(int v) { mColumns = v; return this; }
    public DataMatrixDetails setDataRegionRows(int v) { mDataRegionRows = v; return this; }
    public DataMatrixDetails setDataRegionColumns(int v) { mDataRegionColumns = v; return this; }
    public DataMatrixDetails setDataRegionNumber(int v) { mDataRegionNumber = v; return this; }
}
