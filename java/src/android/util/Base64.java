package android.util;

/** Base64 encoding with Android's flags. */
public final class Base64 {
    public static final int DEFAULT = 0;
    public static final int NO_PADDING = 1;
    public static final int NO_WRAP = 2;
    public static final int CRLF = 4;
    public static final int URL_SAFE = 8;

    private static final int LINE_LENGTH = 76;

    private Base64() {}

    public static String encodeToString(byte[] input, int flags) {
        java.util.Base64.Encoder encoder =
                (flags & URL_SAFE) != 0 ? java.util.Base64.getUrlEncoder() : java.util.Base64.getEncoder();
        if ((flags & NO_PADDING) != 0) {
            encoder = encoder.withoutPadding();
        }
        String text = encoder.encodeToString(input);
        if ((flags & NO_WRAP) != 0 || text.isEmpty()) {
            return text;
        }
        // Without NO_WRAP every line, the last one included, ends with a line break.
        String lineBreak = (flags & CRLF) != 0 ? "\r\n" : "\n";
        StringBuilder wrapped = new StringBuilder(text.length() + text.length() / LINE_LENGTH * 2 + 2);
        for (int i = 0; i < text.length(); i += LINE_LENGTH) {
            wrapped.append(text, i, Math.min(text.length(), i + LINE_LENGTH)).append(lineBreak);
        }
        return wrapped.toString();
    }
}
