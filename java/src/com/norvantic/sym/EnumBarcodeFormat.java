package com.norvantic.sym;

import com.google.zxing.BarcodeFormat;
import java.util.EnumSet;
import java.util.Locale;

/**
 * Barcode formats as 64-bit flags and names. A set of formats is the OR of its flags; {@link #BF_ALL} is every
 * format this reader decodes, {@link #BF_ONED} the linear ones. Names are those of {@link BarcodeResultItem#getFormatString}.
 * Micro QR and MaxiCode have flags but no decoder here, so they are never reported.
 */
public final class EnumBarcodeFormat {
    public static final long BF_NULL = 0L;
    public static final long BF_CODE_39 = 0x1L;
    public static final long BF_CODE_128 = 0x2L;
    public static final long BF_CODE_93 = 0x4L;
    public static final long BF_CODABAR = 0x8L;
    public static final long BF_ITF = 0x10L;
    public static final long BF_EAN_13 = 0x20L;
    public static final long BF_EAN_8 = 0x40L;
    public static final long BF_UPC_A = 0x80L;
    public static final long BF_UPC_E = 0x100L;
    public static final long BF_DATABAR = 0x100000000L;
    public static final long BF_DATABAR_EXPANDED = 0x200000000L;
    public static final long BF_PDF417 = 0x2000000L;
    public static final long BF_QR_CODE = 0x4000000L;
    public static final long BF_DATAMATRIX = 0x8000000L;
    public static final long BF_AZTEC = 0x10000000L;
    public static final long BF_MAXICODE = 0x20000000L;
    public static final long BF_MICRO_QR = 0x40000000L;
    public static final long BF_ONED = BF_CODE_39 | BF_CODE_128 | BF_CODE_93 | BF_CODABAR | BF_ITF | BF_EAN_13
            | BF_EAN_8 | BF_UPC_A | BF_UPC_E;
    public static final long BF_ALL = BF_ONED | BF_DATABAR | BF_DATABAR_EXPANDED | BF_PDF417 | BF_QR_CODE
            | BF_DATAMATRIX | BF_AZTEC;

    private static final Object[][] TABLE = {
        {BF_CODE_39, "CODE_39", BarcodeFormat.CODE_39},
        {BF_CODE_128, "CODE_128", BarcodeFormat.CODE_128},
        {BF_CODE_93, "CODE_93", BarcodeFormat.CODE_93},
        {BF_CODABAR, "CODABAR", BarcodeFormat.CODABAR},
        {BF_ITF, "ITF", BarcodeFormat.ITF},
        {BF_EAN_13, "EAN_13", BarcodeFormat.EAN_13},
        {BF_EAN_8, "EAN_8", BarcodeFormat.EAN_8},
        {BF_UPC_A, "UPC_A", BarcodeFormat.UPC_A},
        {BF_UPC_E, "UPC_E", BarcodeFormat.UPC_E},
        {BF_DATABAR, "DATABAR", BarcodeFormat.RSS_14},
        {BF_DATABAR_EXPANDED, "DATABAR_EXPANDED", BarcodeFormat.RSS_EXPANDED},
        {BF_PDF417, "PDF417", BarcodeFormat.PDF_417},
        {BF_QR_CODE, "QR_CODE", BarcodeFormat.QR_CODE},
        {BF_DATAMATRIX, "DATAMATRIX", BarcodeFormat.DATA_MATRIX},
        {BF_AZTEC, "AZTEC", BarcodeFormat.AZTEC},
        {BF_MAXICODE, "MAXICODE", null},
        {BF_MICRO_QR, "MICRO_QR", null},
    };

    private EnumBarcodeFormat() {}

    /** The flag of a ZXing format; BF_NULL for one without a flag. */
    public static long fromZxing(BarcodeFormat format) {
        for (Object[] row : TABLE) {
            if (row[2] == format) {
                return (Long) row[0];
            }
        }
        return BF_NULL;
    }

    /** The name of one flag, or "UNKNOWN". */
    public static String name(long flag) {
        for (Object[] row : TABLE) {
            if ((Long) row[0] == flag) {
                return (String) row[1];
            }
        }
        return "UNKNOWN";
    }

    /** The flag of a name ("QR_CODE", any case; also "ALL" and "ONED"). */
    public static long parse(String name) {
        String upper = name.trim().toUpperCase(Locale.ROOT);
        if (upper.equals("ALL")) {
            return BF_ALL;
        }
        if (upper.equals("ONED")) {
            return BF_ONED;
        }
        for (Object[] row : TABLE) {
            if (row[1].equals(upper)) {
                return (Long) row[0];
            }
        }
        throw new IllegalArgumentException("unknown barcode format \"" + name + "\"");
    }

    /** The ZXing formats of a set of flags. */
    public static EnumSet<BarcodeFormat> toZxing(long formats) {
        EnumSet<BarcodeFormat> set = EnumSet.noneOf(BarcodeFormat.class);
        for (Object[] row : TABLE) {
            if (row[2] != null && ((Long) row[0] & formats) != 0) {
                set.add((BarcodeFormat) row[2]);
            }
        }
        return set;
    }
}
