package zeltest;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.reactnativelib.utility.ImageManagerModuleImpl;

/**
 * The image manager as an app may extend it: reading a file, it has another thread register the module again (with
 * runtime address 0) and waits for that thread, while the JS thread waits on the read.
 */
public class ReinstallingImageManager extends ImageManagerModuleImpl {
    @Override
    public ImageData readFromFileCalledInJsi(String path) {
        Thread t = new Thread(() -> nativeInstall(0), "zel-reinstall");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        return super.readFromFileCalledInJsi(path);
    }
}
