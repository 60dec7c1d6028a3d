package android.util;

/** An immutable closed range, as on Android. */
public final class Range<T extends Comparable<? super T>> {
    private final T mLower;
    private final T mUpper;

    public Range(T lower, T upper) {
        if (lower == null || upper == null) {
            throw new NullPointerException("range bounds must not be null");
        }
        if (lower.compareTo(upper) > 0) {
            throw new IllegalArgumentException("lower must be less than or equal to upper");
        }
        mLower = lower;
        mUpper = upper;
    }

    public T getLower() {
        return mLower;
    }

    public T getUpper() {
        return mUpper;
    }

    @Override
    public String toString() {
        return "[" + mLower + ", " + mUpper + "]";
    }
}
