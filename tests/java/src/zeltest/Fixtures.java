package zeltest;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.lmr.CapturedResult;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Java values for tests, made by name: every public static method here (and in the other FIXTURE_CLASSES) is a
 * fixture. A fixture's parameters are Strings, or any other type that nested fixtures supply: an argument recipe is
 * null, a String, or an Object[] {fixtureName, args...} standing for that fixture's value. A last array parameter
 * takes the remaining arguments (varargs). Adding a fixture is adding one method.
 */
public final class Fixtures {
    private Fixtures() {}

    // ---- generic fixtures ----

    /** null, for places where a recipe needs a null of any type. */
    public static Object none() {
        return null;
    }

    /** A String, for places where a nested recipe wants the text itself. */
    public static String text(String s) {
        return s;
    }

    /** An image; {@code bytes} as in {@link #bytes}, or "null" for an image without bytes. */
    public static ImageData image(String width, String height, String stride, String format, String orientation,
            String bytes) {
        return new ImageData(bytes(bytes), i(width), i(height), i(stride), i(format), i(orientation), null);
    }

    /** A gray image of {@code width} x {@code height} bytes, each byte its index modulo 256. */
    public static ImageData grayImage(String width, String height) {
        byte[] bytes = new byte[i(width) * i(height)];
        for (int k = 0; k < bytes.length; k++) {
            bytes[k] = (byte) k;
        }
        return new ImageData(bytes, i(width), i(height), i(width), 0, 0, null);
    }

    /** An array of images; null recipes give null elements. */
    public static ImageData[] images(ImageData... images) {
        return images;
    }

    /** Comma-separated byte values ("1,2,-1,255"; 255 and -1 are the same byte), "" for none, "null" for null. */
    public static byte[] bytes(String csv) {
        if (csv == null || csv.equals("null")) {
            return null;
        }
        if (csv.isBlank()) {
            return new byte[0];
        }
        String[] parts = csv.split(",");
        byte[] out = new byte[parts.length];
        for (int k = 0; k < parts.length; k++) {
            out[k] = (byte) Integer.parseInt(parts[k].trim());
        }
        return out;
    }

    /** A captured result with no strings, error code 0, no matrix and no items. */
    public static CapturedResult emptyCapturedResult() {
        return new CapturedResult();
    }

    /** A captured result with the given header ("null" for a null string) and no items. */
    public static CapturedResult capturedResult(String originalImageHashId, String errorCode, String errorMessage) {
        return new CapturedResult(str(originalImageHashId), i(errorCode), str(errorMessage), null, null);
    }

    // ---- helpers for fixtures ----

    static int i(String s) {
        return Integer.parseInt(s.trim());
    }

    static long l(String s) {
        return Long.parseLong(s.trim());
    }

    static float f(String s) {
        return Float.parseFloat(s.trim());
    }

    static boolean b(String s) {
        return Boolean.parseBoolean(s.trim());
    }

    /** "null" becomes null; anything else is itself. */
    static String str(String s) {
        return "null".equals(s) ? null : s;
    }

    // ---- lookup ----

    /** The value of fixture {@code name} for the argument recipes {@code args} (see the class comment). */
    public static Object make(String name, Object[] args) {
        Object[] values = new Object[args == null ? 0 : args.length];
        for (int k = 0; k < values.length; k++) {
            values[k] = resolve(args[k]);
        }
        List<String> tried = new ArrayList<>();
        for (Method m : fixtureMethods()) {
            if (!m.getName().equals(name)) {
                continue;
            }
            tried.add(m.toString());
            Object[] call = fit(m, values);
            if (call != null) {
                try {
                    return m.invoke(null, call);
                } catch (ReflectiveOperationException e) {
                    Throwable cause = e.getCause() != null ? e.getCause() : e;
                    throw new IllegalArgumentException("fixture " + name + " failed: " + cause, cause);
                }
            }
        }
        throw new IllegalArgumentException("no fixture " + name + " takes " + Arrays.deepToString(values)
                + (tried.isEmpty() ? "" : "; candidates: " + tried));
    }

    /** The classes whose public static methods are fixtures: this one, and one per area of tests. */
    private static final Class<?>[] FIXTURE_CLASSES = {Fixtures.class, ResultFixtures.class};

    private static List<Method> fixtureMethods() {
        List<Method> methods = new ArrayList<>();
        for (Class<?> c : FIXTURE_CLASSES) {
            for (Method m : c.getMethods()) {
                if (Modifier.isStatic(m.getModifiers()) && m.getDeclaringClass() == c) {
                    methods.add(m);
                }
            }
        }
        return methods;
    }

    private static Object resolve(Object recipe) {
        if (recipe instanceof Object[]) {
            Object[] nested = (Object[]) recipe;
            if (nested.length == 0 || !(nested[0] instanceof String)) {
                throw new IllegalArgumentException("a nested fixture recipe starts with the fixture's name");
            }
            return make((String) nested[0], Arrays.copyOfRange(nested, 1, nested.length));
        }
        return recipe;
    }

    /** The arguments to call {@code m} with, or null when the values do not fit its parameters. */
    private static Object[] fit(Method m, Object[] values) {
        Class<?>[] types = m.getParameterTypes();
        if (m.isVarArgs()) {
            int fixed = types.length - 1;
            if (values.length < fixed) {
                return null;
            }
            Class<?> element = types[fixed].getComponentType();
            Object rest = java.lang.reflect.Array.newInstance(element, values.length - fixed);
            for (int k = fixed; k < values.length; k++) {
                if (!accepts(element, values[k])) {
                    return null;
                }
                java.lang.reflect.Array.set(rest, k - fixed, values[k]);
            }
            Object[] call = Arrays.copyOf(values, types.length);
            for (int k = 0; k < fixed; k++) {
                if (!accepts(types[k], values[k])) {
                    return null;
                }
            }
            call[fixed] = rest;
            return call;
        }
        if (values.length != types.length) {
            return null;
        }
        for (int k = 0; k < types.length; k++) {
            if (!accepts(types[k], values[k])) {
                return null;
            }
        }
        return values;
    }

    private static boolean accepts(Class<?> type, Object value) {
        return value == null ? !type.isPrimitive() : type.isInstance(value);
    }
}
