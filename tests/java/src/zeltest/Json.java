package zeltest;

import android.graphics.Matrix;
import android.graphics.Point;
import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.NVRect;
import com.norvantic.core.basic_structures.Quadrilateral;
import java.lang.reflect.Array;

/**
 * JSON text of the values Java methods receive, so a test can compare them in JS. The text is pure ASCII: every
 * other character, and every lone surrogate, is written as a \\uXXXX escape. Floats are written as their exact
 * double value (0.1f gives 0.10000000149011612); NaN and the infinities, which JSON lacks, as the strings "NaN",
 * "Infinity" and "-Infinity".
 */
public final class Json {
    private Json() {}

    public static String of(Object value) {
        StringBuilder out = new StringBuilder();
        write(out, value);
        return out.toString();
    }

    static void write(StringBuilder out, Object v) {
        if (v == null) {
            out.append("null");
        } else if (v instanceof String) {
            string(out, (String) v);
        } else if (v instanceof Character) {
            string(out, String.valueOf((char) (Character) v));
        } else if (v instanceof Boolean || v instanceof Integer || v instanceof Long || v instanceof Short
                || v instanceof Byte) {
            out.append(v);
        } else if (v instanceof Float) {
            number(out, (double) (Float) v);
        } else if (v instanceof Double) {
            number(out, (Double) v);
        } else if (v instanceof ImageData) {
            ImageData image = (ImageData) v;
            out.append("{\"width\":").append(image.width)
                    .append(",\"height\":").append(image.height)
                    .append(",\"stride\":").append(image.stride)
                    .append(",\"format\":").append(image.format)
                    .append(",\"orientation\":").append(image.orientation)
                    .append(",\"bytes\":");
            write(out, image.bytes);
            out.append('}');
        } else if (v instanceof Quadrilateral) {
            out.append("{\"points\":");
            write(out, ((Quadrilateral) v).points);
            out.append('}');
        } else if (v instanceof Point) {
            out.append("{\"x\":").append(((Point) v).x).append(",\"y\":").append(((Point) v).y).append('}');
        } else if (v instanceof NVRect) {
            NVRect r = (NVRect) v;
            out.append("{\"left\":");
            number(out, r.left);
            out.append(",\"top\":");
            number(out, r.top);
            out.append(",\"right\":");
            number(out, r.right);
            out.append(",\"bottom\":");
            number(out, r.bottom);
            out.append(",\"measuredInPercentage\":").append(r.measuredInPercentage).append('}');
        } else if (v instanceof Matrix) {
            float[] values = new float[9];
            ((Matrix) v).getValues(values);
            write(out, values);
        } else if (v.getClass().isArray()) {
            out.append('[');
            for (int i = 0, n = Array.getLength(v); i < n; i++) {
                if (i > 0) {
                    out.append(',');
                }
                write(out, Array.get(v, i));
            }
            out.append(']');
        } else {
            string(out, v.toString());
        }
    }

    private static void number(StringBuilder out, double d) {
        if (Double.isNaN(d) || Double.isInfinite(d)) {
            string(out, Double.toString(d));
        } else {
            out.append(Double.toString(d));
        }
    }

    private static void string(StringBuilder out, String s) {
        out.append('"');
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '"' || c == '\\') {
                out.append('\\').append(c);
            } else if (c >= 0x20 && c < 0x7f) {
                out.append(c);
            } else {
                out.append(String.format("\\u%04x", (int) c));
            }
        }
        out.append('"');
    }
}
