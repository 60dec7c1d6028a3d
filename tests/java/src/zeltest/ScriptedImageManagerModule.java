package zeltest;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.core.basic_structures.NVRect;
import com.norvantic.core.basic_structures.Quadrilateral;
import com.norvantic.reactnativelib.utility.ImageManagerModuleImpl;

/** The image manager module with every method the library calls scripted. */
public class ScriptedImageManagerModule extends ImageManagerModuleImpl {
    @Override
    public void saveToFileCalledInJsi(ImageData image, String path, boolean overwrite) {
        Script.answer("saveToFileCalledInJsi", () -> {
            super.saveToFileCalledInJsi(image, path, overwrite);
            return null;
        }, image, path, overwrite);
    }

    @Override
    public ImageData readFromFileCalledInJsi(String path) {
        return Script.answer("readFromFileCalledInJsi", () -> super.readFromFileCalledInJsi(path), path);
    }

    @Override
    public ImageData readFromMemoryCalledInJsi(byte[] fileBytes) {
        return Script.answer("readFromMemoryCalledInJsi", () -> super.readFromMemoryCalledInJsi(fileBytes),
                (Object) fileBytes);
    }

    @Override
    public byte[] saveToMemoryCalledInJsi(ImageData image, int fileFormat) {
        return Script.answer("saveToMemoryCalledInJsi", () -> super.saveToMemoryCalledInJsi(image, fileFormat),
                image, fileFormat);
    }

    @Override
    public ImageData drawOnImageCalledInJsi(ImageData image, Quadrilateral[] quads, int color, int thickness) {
        return Script.answer("drawOnImageCalledInJsi",
                () -> super.drawOnImageCalledInJsi(image, quads, color, thickness), image, quads, color, thickness);
    }

    @Override
    public ImageData cropImageCalledInJsi(ImageData image, NVRect rect) {
        return Script.answer("cropImageCalledInJsi", () -> super.cropImageCalledInJsi(image, rect), image, rect);
    }

    @Override
    public ImageData cropAndDeskewImageCalledInJsi(ImageData image, Quadrilateral quad, int dstWidth, int dstHeight,
            int padding) {
        return Script.answer("cropAndDeskewImageCalledInJsi",
                () -> super.cropAndDeskewImageCalledInJsi(image, quad, dstWidth, dstHeight, padding),
                image, quad, dstWidth, dstHeight, padding);
    }

    @Override
    public ImageData adjustBrightnessCalledInJsi(ImageData image, int brightness) {
        return Script.answer("adjustBrightnessCalledInJsi", () -> super.adjustBrightnessCalledInJsi(image, brightness),
                image, brightness);
    }

    @Override
    public ImageData adjustContrastCalledInJsi(ImageData image, int contrast) {
        return Script.answer("adjustContrastCalledInJsi", () -> super.adjustContrastCalledInJsi(image, contrast),
                image, contrast);
    }

    @Override
    public ImageData filterImageCalledInJsi(ImageData image, int filterType) {
        return Script.answer("filterImageCalledInJsi", () -> super.filterImageCalledInJsi(image, filterType),
                image, filterType);
    }

    @Override
    public ImageData convertToGrayCalledInJsi(ImageData image, float rWeight, float gWeight, float bWeight) {
        return Script.answer("convertToGrayCalledInJsi",
                () -> super.convertToGrayCalledInJsi(image, rWeight, gWeight, bWeight), image, rWeight, gWeight,
                bWeight);
    }

    @Override
    public ImageData convertToBinaryGlobalCalledInJsi(ImageData image, int threshold, boolean invert) {
        return Script.answer("convertToBinaryGlobalCalledInJsi",
                () -> super.convertToBinaryGlobalCalledInJsi(image, threshold, invert), image, threshold, invert);
    }

    @Override
    public ImageData convertToBinaryLocalCalledInJsi(ImageData image, int blockSize, int compensation,
            boolean invert) {
        return Script.answer("convertToBinaryLocalCalledInJsi",
                () -> super.convertToBinaryLocalCalledInJsi(image, blockSize, compensation, invert), image,
                blockSize, compensation, invert);
    }
}
