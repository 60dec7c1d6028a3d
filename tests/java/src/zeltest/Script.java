package zeltest;

import com.norvantic.reactnativelib.core.ImageSourceAdapterModuleImpl;
import java.lang.reflect.Constructor;
import java.lang.reflect.Field;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Supplier;

/**
 * What the scripted modules do when the library calls them. Each call is recorded (its arguments as JSON text),
 * then answered with the value scripted for its method, or by throwing the scripted exception, or by the
 * module's own behaviour. Calls may come from any thread.
 */
public final class Script {
    private static final class Answer {
        final Object value;
        final String exceptionClass;
        final String exceptionMessage;

        Answer(Object value, String exceptionClass, String exceptionMessage) {
            this.value = value;
            this.exceptionClass = exceptionClass;
            this.exceptionMessage = exceptionMessage;
        }
    }

    private static final Map<String, Answer> ANSWERS = new HashMap<>();
    private static final Map<String, List<String>> CALLS = new HashMap<>();
    private static final List<String> ADAPTER_NAMES = new ArrayList<>();

    private Script() {}

    /** Forgets every answer and call and unregisters the adapters registered through {@link #registerAdapter}. */
    public static synchronized void reset() {
        ANSWERS.clear();
        CALLS.clear();
        for (String name : ADAPTER_NAMES) {
            ImageSourceAdapterModuleImpl.registerISA(name, null);
        }
        ADAPTER_NAMES.clear();
    }

    /** From now on, calls of {@code method} return the value of a fixture (see {@link Fixtures#make}). */
    public static void returns(String method, String fixture, Object[] args) {
        Object value = Fixtures.make(fixture, args);
        synchronized (Script.class) {
            ANSWERS.put(method, new Answer(value, null, null));
        }
    }

    public static synchronized void returnsNull(String method) {
        ANSWERS.put(method, new Answer(null, null, null));
    }

    /** From now on, calls of {@code method} throw a new {@code exceptionClass(message)}. */
    public static void throwsOn(String method, String exceptionClass, String message) {
        newThrowable(exceptionClass, message); // fails now, at scripting time, for a bad class name
        synchronized (Script.class) {
            ANSWERS.put(method, new Answer(null, exceptionClass, message));
        }
    }

    /** The calls of {@code method} so far: a JSON array with one array of received arguments per call. */
    public static synchronized String callsJson(String method) {
        List<String> calls = CALLS.getOrDefault(method, List.of());
        return "[" + String.join(",", calls) + "]";
    }

    /** Sets a public field of {@code module} to a fixture's value, holding the module's monitor. */
    public static void setField(Object module, String field, String fixture, Object[] args)
            throws ReflectiveOperationException {
        Object value = Fixtures.make(fixture, args);
        Field f = module.getClass().getField(field);
        synchronized (module) {
            f.set(module, value);
        }
    }

    /** A public field of {@code module} as JSON, read holding the module's monitor. */
    public static String getFieldJson(Object module, String field) throws ReflectiveOperationException {
        Field f = module.getClass().getField(field);
        synchronized (module) {
            return Json.of(f.get(module));
        }
    }

    /** Registers a new scripted adapter under {@code name}. */
    public static synchronized void registerAdapter(String name) {
        ImageSourceAdapterModuleImpl.registerISA(name, new ScriptedImageSourceAdapter());
        ADAPTER_NAMES.add(name);
    }

    /**
     * Records a call of {@code method} with {@code args}, then answers it: the scripted value, the scripted
     * exception, or {@code fallback}'s result when nothing is scripted for the method.
     */
    @SuppressWarnings("unchecked")
    public static <T> T answer(String method, Supplier<T> fallback, Object... args) {
        Answer a;
        synchronized (Script.class) {
            CALLS.computeIfAbsent(method, k -> new ArrayList<>()).add(Json.of(args));
            a = ANSWERS.get(method);
        }
        if (a == null) {
            return fallback.get();
        }
        if (a.exceptionClass != null) {
            throw Script.<RuntimeException>sneaky(newThrowable(a.exceptionClass, a.exceptionMessage));
        }
        return (T) a.value;
    }

    private static Throwable newThrowable(String className, String message) {
        try {
            Class<?> c = Class.forName(className);
            if (!Throwable.class.isAssignableFrom(c)) {
                throw new IllegalArgumentException(className + " is not a Throwable");
            }
            Constructor<?> ctor = c.getConstructor(String.class);
            return (Throwable) ctor.newInstance(message);
        } catch (ReflectiveOperationException e) {
            throw new IllegalArgumentException("cannot make a " + className + "(String): " + e, e);
        }
    }

    /** Throws any Throwable, checked ones included, without declaring it. */
    @SuppressWarnings("unchecked")
    private static <E extends Throwable> E sneaky(Throwable t) throws E {
        throw (E) t;
    }
}
