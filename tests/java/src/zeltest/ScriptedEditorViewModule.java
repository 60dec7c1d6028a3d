package zeltest;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.reactnativelib.vwr.ImageEditorViewModuleImpl;

/** The editor view module with its one library-called method scripted. */
public class ScriptedEditorViewModule extends ImageEditorViewModuleImpl {
    @Override
    public void setOriginalImageCalledInJSI(ImageData image, int viewId) {
        Script.answer("setOriginalImageCalledInJSI", () -> {
            super.setOriginalImageCalledInJSI(image, viewId);
            return null;
        }, image, viewId);
    }
}
