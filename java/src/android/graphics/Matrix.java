package android.graphics;

/** A 3x3 matrix kept as nine floats, row by row; starts as the identity. */
public class Matrix {
    private final float[] mValues = {1f, 0f, 0f, 0f, 1f, 0f, 0f, 0f, 1f};

    public Matrix() {}

    /** Copies the nine values into {@code values}, row by row. */
    public void getValues(float[] values) {
        System.arraycopy(mValues, 0, values, 0, 9);
    }

    /** Takes the first nine values of {@code values}, row by row. */
    public void setValues(float[] values) {
        System.arraycopy(values, 0, mValues, 0, 9);
    }
}
