package com.norvantic.core.basic_structures;

/** The error codes of a captured result; 0 is success. */
public final class EnumErrorCode {
    public static final int EC_OK = 0;
    /** The file does not exist or cannot be opened. */
    public static final int EC_FILE_NOT_FOUND = -10005;
    /** The file or the bytes hold no image of a known format, or a damaged one. */
    public static final int EC_IMAGE_READ_FAILED = -10012;
    /** The template name is not one the router knows. */
    public static final int EC_TEMPLATE_NAME_INVALID = -10036;

    private EnumErrorCode() {}
}
