package zelbench;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.reactnativelib.utility.ImageManagerModuleImpl;

/** The image manager module with an identity brightness adjustment: the image it receives comes back unchanged. */
public class BenchImageManagerModule extends ImageManagerModuleImpl {
    @Override
    public ImageData adjustBrightnessCalledInJsi(ImageData image, int brightness) {
        return image;
    }
}
