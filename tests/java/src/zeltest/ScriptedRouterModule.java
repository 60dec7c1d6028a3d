package zeltest;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.lmr.CapturedResult;
import com.norvantic.reactnativelib.lmr.LumoraRouterModuleImpl;

/** The router module with every method the library calls scripted. */
public class ScriptedRouterModule extends LumoraRouterModuleImpl {
    @Override
    public CapturedResult captureImageDataCalledInJSI(ImageData image, String templateName) {
        return Script.answer("captureImageDataCalledInJSI",
                () -> super.captureImageDataCalledInJSI(image, templateName), image, templateName);
    }

    @Override
    public CapturedResult captureFileCalledInJSI(String filePath, String templateName) {
        return Script.answer("captureFileCalledInJSI",
                () -> super.captureFileCalledInJSI(filePath, templateName), filePath, templateName);
    }

    @Override
    public CapturedResult captureFileBytesCalledInJSI(byte[] fileBytes, String templateName) {
        return Script.answer("captureFileBytesCalledInJSI",
                () -> super.captureFileBytesCalledInJSI(fileBytes, templateName), fileBytes, templateName);
    }

    @Override
    public ImageData getOriginalImageCalledInJSI(String originalImageHashId) {
        return Script.answer("getOriginalImageCalledInJSI",
                () -> super.getOriginalImageCalledInJSI(originalImageHashId), originalImageHashId);
    }
}
