package com.norvantic.sym;

/** Details of a QR code. */
public class QRCodeDetails extends BarcodeDetails {
    private int mRows;
    private int mColumns;
    private int mErrorCorrectionLevel;
    private int mVersion;
    private int mModel;
    private int mMode;
    private int mPage;
    private int mTotalPage;
    private byte mParityData;
    private int mDataMaskPattern;
    private byte[] mCodewords;

    public int getRows() { return mRows; }
    public int getColumns() { return mColumns; }
    public int getErrorCorrectionLevel() { return mErrorCorrectionLevel; }
    public int getVersion() { return mVersion; }
    public int getModel() { return mModel; }
    public int getMode() { return mMode; }
    public int getPage() { return mPage; }
    public int getTotalPage() { return mTotalPage; }
    public byte getParityData() { return mParityData; }
    public int getDataMaskPattern() { return mDataMaskPattern; }
    public byte[] getCodewords() { return mCodewords; }

    public QRCodeDetails setRows(int v) { mRows = v; return this; }
    public QRCodeDetails setColumns(int v) { mColumns = v; return this; }
    public QRCodeDetails setErrorCorrectionLevel(int v) { mErrorCorrectionLevel = v; return this; }
    public QRCodeDetails setVersion(int v) { mVersion = v; return this; }
    public QRCodeDetails setModel(int v) { mModel = v; return this; }
    public QRCodeDetails setMode(int v) { mMode = v; return this; }
    public QRCodeDetails setPage(int v) { mPage = v; return this; }
    public QRCodeDetails setTotalPage(int v) { mTotalPage = v; return this; }
    public QRCodeDetails setParityData(byte v) { mParityData = v; return this; }
    public QRCodeDetails setDataMaskPattern(int v) { mDataMaskPattern = v; return this; }
    public QRCodeDetails setCodewords(byte[] v) { mCodewords = v; return this; }
}
