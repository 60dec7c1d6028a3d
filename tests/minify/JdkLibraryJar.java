import java.io.BufferedOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import java.util.zip.ZipOutputStream;

/**
 * Copies the classes of the JDK modules named on the command line out of their jmod files into one jar, each with
 * its class-file version lowered to 55 (Java 11), so that a minifier which reads no newer class files can take the
 * JDK as its library. Only the version changes: a library class is read for its names, its hierarchy and its
 * members' types, which are the same. The modules' own module-info classes are left out.
 *
 *   java JdkLibraryJar.java JMODS_DIR OUT.jar MODULE...
 */
public final class JdkLibraryJar {
    private static final int JAVA_11 = 55;
    private static final String CLASSES = "classes/";

    public static void main(String[] args) throws IOException {
        if (args.length < 3) {
            System.err.println("usage: java JdkLibraryJar.java JMODS_DIR OUT.jar MODULE...");
            System.exit(2);
        }
        Path jmods = Paths.get(args[0]);
        Path out = Paths.get(args[1]);
        int classes = 0;
        try (ZipOutputStream jar = new ZipOutputStream(new BufferedOutputStream(Files.newOutputStream(out)))) {
            for (int i = 2; i < args.length; i++) {
                classes += copyModule(jmods.resolve(args[i] + ".jmod"), jar);
            }
        }
        System.out.println(out + ": " + classes + " classes of " + (args.length - 2) + " modules, as version "
                + JAVA_11);
    }

    // A jmod file is "JM", its version (1, 0) and then a zip whose classes are under classes/.
    private static int copyModule(Path jmod, ZipOutputStream jar) throws IOException {
        int copied = 0;
        try (InputStream raw = Files.newInputStream(jmod)) {
            byte[] header = raw.readNBytes(4);
            if (header.length != 4 || header[0] != 'J' || header[1] != 'M') {
                throw new IOException(jmod + ": not a jmod file");
            }
            ZipInputStream zip = new ZipInputStream(raw);
            for (ZipEntry entry; (entry = zip.getNextEntry()) != null; ) {
                String name = entry.getName();
                if (!name.startsWith(CLASSES) || !name.endsWith(".class") || name.endsWith("module-info.class")) {
                    continue;
                }
                byte[] bytes = zip.readAllBytes();
                lowerVersion(bytes, jmod + "!" + name);
                jar.putNextEntry(new ZipEntry(name.substring(CLASSES.length())));
                jar.write(bytes);
                jar.closeEntry();
                copied++;
            }
        }
        if (copied == 0) throw new IOException(jmod + ": no classes");
        return copied;
    }

    // Bytes 4-5 are the minor version, 6-7 the major one (big-endian), after the 4-byte magic number.
    private static void lowerVersion(byte[] bytes, String where) throws IOException {
        if (bytes.length < 8 || (bytes[0] & 0xff) != 0xCA || (bytes[1] & 0xff) != 0xFE || (bytes[2] & 0xff) != 0xBA
                || (bytes[3] & 0xff) != 0xBE) {
            throw new IOException(where + ": not a class file");
        }
        bytes[4] = 0;
        bytes[5] = 0;
        bytes[6] = (byte) (JAVA_11 >> 8);
        bytes[7] = (byte) JAVA_11;
    }

    private JdkLibraryJar() {}
}
