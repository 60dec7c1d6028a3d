package zelbench;

/** The bare Java call the benchmark's native helper makes: a static method that does nothing. */
public final class BenchFloor {
    private BenchFloor() {}

    public static Object nothing() {
        return null;
    }
}
