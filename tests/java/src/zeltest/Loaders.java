package zeltest;

import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;

/** Class loaders of their own over a jar, as the lookup table's tests need: each one defines the jar's classes anew. */
public final class Loaders {
    private Loaders() {}

    /** A new loader of the jar at `jarPath`, whose parent (the platform loader) does not see the jar. */
    public static ClassLoader fresh(String jarPath) throws MalformedURLException {
        return new URLClassLoader(new URL[] {Path.of(jarPath).toUri().toURL()}, ClassLoader.getPlatformClassLoader());
    }

    /** An object whose class is defined by the loader of the jar it is in, as a module object's is. */
    public static final class Anchor {
        public Anchor() {}
    }

    /** A new object of the class `binaryName` of `loader`, made with its no-argument constructor. */
    public static Object objectOf(ClassLoader loader, String binaryName) throws ReflectiveOperationException {
        return loader.loadClass(binaryName).getConstructor().newInstance();
    }
}
