package zeltest;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.NVRect;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.reactnativelib.utility.ImageManagerModuleImpl;

/**
 * The image manager module with every method the library calls scripted; unscripted calls get the placeholder
 * answers of {@link PlaceholderImageManager}.
 */
public class ScriptedImageManagerModule extends ImageManagerModuleImpl {
    @Override
    public void saveToFileCalledInJsi(ImageData image, String path, boolean overwrite) {
        Script.answer("saveToFileCalledInJsi", () -> {
            PlaceholderImageManager.saveToFileCalledInJsi(image, path, overwrite);
            return null;
        }, image, path, overwrite);
    }

    @Override
    public ImageData readFromFileCalledInJsi(String path) {
        return Script.answer("readFromFileCalledInJsi", () -> PlaceholderImageManager.readFromFileCalledInJsi(path), path);
    }

    @Override
    public ImageData readFromMemoryCalledInJsi(byte[] fileBytes) {
        return Script.answer("readFromMemoryCalledInJsi", () -> PlaceholderImageManager.readFromMemoryCalledInJsi(fileBytes),
                (Object) fileBytes);
    }

    @Override
    public byte[] saveToMemoryCalledInJsi(ImageData image, int fileFormat) {
        return Script.answer("saveToMemoryCalledInJsi", () -> PlaceholderImageManager.saveToMemoryCalledInJsi(image, fileFormat),
                image, fileFormat);
    }

    @Override
    public ImageData drawOnImageCalledInJsi(ImageData image, Quadrilateral[] quads, int color, int thickness) {
        return Script.answer("drawOnImageCalledInJsi",
                () -> PlaceholderImageManager.drawOnImageCalledInJsi(image, quads, color, thickness), image, quads, color, thickness);
    }

    @Override
    public ImageData cropImageCalledInJsi(ImageData image, NVRect rect) {
        return Script.answer("cropImageCalledInJsi", () -> PlaceholderImageManager.cropImageCalledInJsi(image, rect), image, rect);
    }

    @Override
    public ImageData cropAndDeskewImageCalledInJsi(ImageData image, Quadrilateral quad, int dstWidth, int dstHeight,
            int padding) {
        return Script.answer("cropAndDeskewImageCalledInJsi",
                () -> PlaceholderImageManager.cropAndDeskewImageCalledInJsi(image, quad, dstWidth, dstHeight, padding),
                image, quad, dstWidth, dstHeight, padding);
    }

    @Override
    public ImageData adjustBrightnessCalledInJsi(ImageData image, int brightness) {
        return Script.answer("adjustBrightnessCalledInJsi", () -> PlaceholderImageManager.adjustBrightnessCalledInJsi(image, brightness),
                image, brightness);
    }

    @Override
    public ImageData adjustContrastCalledInJsi(ImageData image, int contrast) {
        return Script.answer("adjustContrastCalledInJsi", () -> PlaceholderImageManager.adjustContrastCalledInJsi(image, contrast),
                image, contrast);
    }

    @Override
    public ImageData filterImageCalledInJsi(ImageData image, int filterType) {
        return Script.answer("filterImageCalledInJsi", () -> PlaceholderImageManager.filterImageCalledInJsi(image, filterType),
                image, filterType);
    }

    @Override
    public ImageData convertToGrayCalledInJsi(ImageData image, float rWeight, float gWeight, float bWeight) {
        return Script.answer("convertToGrayCalledInJsi",
                () -> PlaceholderImageManager.convertToGrayCalledInJsi(image, rWeight, gWeight, bWeight), image, rWeight, gWeight,
                bWeight);
    }

    @Override
    public ImageData convertToBinaryGlobalCalledInJsi(ImageData image, int threshold, boolean invert) {
        return Script.answer("convertToBinaryGlobalCalledInJsi",
                () -> PlaceholderImageManager.convertToBinaryGlobalCalledInJsi(image, threshold, invert), image, threshold, invert);
    }

    @Override
    public ImageData convertToBinaryLocalCalledInJsi(ImageData image, int blockSize, int compensation,
            boolean invert) {
        return Script.answer("convertToBinaryLocalCalledInJsi",
                () -> PlaceholderImageManager.convertToBinaryLocalCalledInJsi(image, blockSize, compensation, invert), image,
                blockSize, compensation, invert);
    }
}
