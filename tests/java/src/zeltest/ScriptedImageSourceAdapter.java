package zeltest;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.ImageSourceAdapter;

/** An image source whose two methods are scripted as "addImageToBuffer" and "getImage". */
public class ScriptedImageSourceAdapter extends ImageSourceAdapter {
    @Override
    public void addImageToBuffer(ImageData image) {
        Script.answer("addImageToBuffer", () -> {
            super.addImageToBuffer(image);
            return null;
        }, image);
    }

    @Override
    public ImageData getImage() {
        return Script.answer("getImage", super::getImage);
    }
}
