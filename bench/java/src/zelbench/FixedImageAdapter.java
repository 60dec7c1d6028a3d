package zelbench;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.ImageSourceAdapter;

/** An image source that hands out the same prebuilt image on every call. */
public class FixedImageAdapter extends ImageSourceAdapter {
    private final ImageData mImage;

    public FixedImageAdapter(ImageData image) {
        mImage = image;
    }

    @Override
    public ImageData getImage() {
        return mImage;
    }
}
