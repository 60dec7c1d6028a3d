package com.norvantic.core.basic_structures;

/** The type codes of captured result items. */
public final class EnumCapturedResultItemType {
    public static final int CRIT_ORIGINAL_IMAGE = 1;
    public static final int CRIT_BARCODE = 2;
    public static final int CRIT_TEXT_LINE = 4;
    public static final int CRIT_DETECTED_QUAD = 8;
    public static final int CRIT_DESKEWED_IMAGE = 16;
    public static final int CRIT_PARSED_RESULT = 32;
    public static final int CRIT_ENHANCED_IMAGE = 64;

    private EnumCapturedResultItemType() {}
}
