package com.norvantic.core.basic_structures;

/**
 * The filters of the image manager's filter function, by code. Each is a 3×3 convolution of every colour channel
 * (alpha untouched); the pixels of the outermost rows and columns are copied unchanged.
 *
 * <table>
 * <tr><th>Code</th><th>Name</th><th>Kernel</th></tr>
 * <tr><td>0</td><td>{@code FT_HIGH_PASS}</td><td>edges: 0 −1 0 / −1 4 −1 / 0 −1 0</td></tr>
 * <tr><td>1</td><td>{@code FT_SHARPEN}</td><td>0 −1 0 / −1 5 −1 / 0 −1 0</td></tr>
 * <tr><td>2</td><td>{@code FT_SMOOTH}</td><td>the mean of the 3×3 neighbourhood</td></tr>
 * </table>
 */
public final class EnumFilterType {
    public static final int FT_HIGH_PASS = 0;
    public static final int FT_SHARPEN = 1;
    public static final int FT_SMOOTH = 2;

    private static final float[][] KERNELS = {
        {0, -1, 0, -1, 4, -1, 0, -1, 0},
        {0, -1, 0, -1, 5, -1, 0, -1, 0},
        {1 / 9f, 1 / 9f, 1 / 9f, 1 / 9f, 1 / 9f, 1 / 9f, 1 / 9f, 1 / 9f, 1 / 9f},
    };

    private EnumFilterType() {}

    /** The 3×3 kernel of a filter, row by row. */
    public static float[] kernel(int filterType) {
        if (filterType < 0 || filterType >= KERNELS.length) {
            throw new IllegalArgumentException("unknown filter type " + filterType
                    + " (0 high pass, 1 sharpen, 2 smooth)");
        }
        return KERNELS[filterType].clone();
    }
}
