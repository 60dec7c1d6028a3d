package zeltest;

import java.io.IOException;
import java.lang.invoke.MethodType;
import java.lang.reflect.Constructor;
import java.lang.reflect.Executable;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Checks that every Java member the native library reaches exists, is public and has its JNI descriptor. Reads
 * tables, one file per argument, of lines "class kind name descriptor" (kind: field, static-field, method,
 * static-method, native-method, or "extends" with a superclass in place of name and no descriptor); '#' starts a
 * comment. Prints each mismatch and exits with status 1 if there was one, or if the tables were empty.
 */
public final class DescriptorCheck {
    private DescriptorCheck() {}

    public static void main(String[] args) throws IOException {
        List<String> failures = new ArrayList<>();
        int checked = 0;
        List<String> lines = new ArrayList<>();
        for (String file : args) {
            lines.addAll(Files.readAllLines(Path.of(file)));
        }
        for (String raw : lines) {
            String line = raw.replaceAll("#.*", "").trim();
            if (line.isEmpty()) {
                continue;
            }
            String[] p = line.split("\\s+");
            checked++;
            try {
                String problem = check(p);
                if (problem != null) {
                    failures.add(line + ": " + problem);
                }
            } catch (ReflectiveOperationException | LinkageError | RuntimeException e) {
                failures.add(line + ": " + e);
            }
        }
        failures.forEach(System.err::println);
        System.out.println(checked + " members checked, " + failures.size() + " mismatches");
        System.exit(failures.isEmpty() && checked > 0 ? 0 : 1);
    }

    private static Class<?> load(String jniName) throws ClassNotFoundException {
        // Not initialised: the module classes load the native library in their static initialisers.
        return Class.forName(jniName.replace('/', '.'), false, DescriptorCheck.class.getClassLoader());
    }

    private static String check(String[] p) throws ReflectiveOperationException {
        Class<?> c = load(p[0]);
        String kind = p[1];
        if (kind.equals("extends")) {
            return load(p[2]).isAssignableFrom(c) ? null : "is not a subclass of " + p[2];
        }
        String name = p[2];
        String descriptor = p[3];
        boolean wantStatic = kind.startsWith("static-");
        if (kind.endsWith("field")) {
            Field f = c.getField(name);
            if (!f.getType().descriptorString().equals(descriptor)) {
                return "has type " + f.getType().descriptorString();
            }
            return modifiers(f.getModifiers(), wantStatic, false);
        }
        for (Executable e : name.equals("<init>") ? c.getConstructors() : c.getMethods()) {
            if (!(e instanceof Constructor) && !e.getName().equals(name)) {
                continue;
            }
            Class<?> ret = e instanceof Method ? ((Method) e).getReturnType() : void.class;
            if (MethodType.methodType(ret, e.getParameterTypes()).toMethodDescriptorString().equals(descriptor)) {
                return modifiers(e.getModifiers(), wantStatic, kind.equals("native-method"));
            }
        }
        return "no public member with that descriptor";
    }

    private static String modifiers(int m, boolean wantStatic, boolean wantNative) {
        if (!Modifier.isPublic(m)) {
            return "is not public";
        }
        if (Modifier.isStatic(m) != wantStatic) {
            return wantStatic ? "is not static" : "is static";
        }
        if (wantNative && !Modifier.isNative(m)) {
            return "is not native";
        }
        return null;
    }
}
