package zelbench;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.imaging.ImageFiles;
import com.norvantic.core.imaging.Pixels;
import com.norvantic.lmr.CaptureEngine;
import java.io.IOException;
import java.nio.file.Path;

/** The bundled Java half's side of the barcode benchmark: an image file's luminance, and captures of it. */
public final class BarcodeTiming {
    private BarcodeTiming() {}

    /** The luminance plane of an image file, as a capture reads codes from it, as a gray image. */
    public static ImageData gray(String path) throws IOException {
        ImageData image = ImageFiles.read(Path.of(path));
        return Pixels.gray(Pixels.luminance(image), image.width, image.height);
    }

    /** Captures a gray image with a template; returns the number of items. */
    public static int capture(ImageData gray, String template) {
        return CaptureEngine.capture(gray, template, "bench").result.items.length;
    }
}
