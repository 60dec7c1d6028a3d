package zeltest;

import com.norvantic.reactnativelib.core.ImageSourceAdapterModuleImpl;
import com.norvantic.reactnativelib.lmr.LumoraRouterModuleImpl;
import com.norvantic.reactnativelib.utility.ImageManagerModuleImpl;
import com.norvantic.reactnativelib.vwr.ImageEditorViewModuleImpl;

/**
 * Module objects registering themselves again and again on a thread of their own, with runtime address 0 (which
 * installs nothing and is legal on any thread), as Java code of an app may do while JS calls the library.
 */
public final class Reregistration {
    private static Thread thread;
    private static volatile boolean running;
    private static volatile long rounds;

    private Reregistration() {}

    /** Starts a thread that registers {@code perModule} new objects of each of the four modules, in turn, until stop(). */
    public static synchronized void start(int perModule) {
        if (thread != null) {
            throw new IllegalStateException("already started");
        }
        ImageSourceAdapterModuleImpl[] adapters = new ImageSourceAdapterModuleImpl[perModule];
        LumoraRouterModuleImpl[] routers = new LumoraRouterModuleImpl[perModule];
        ImageEditorViewModuleImpl[] views = new ImageEditorViewModuleImpl[perModule];
        ImageManagerModuleImpl[] managers = new ImageManagerModuleImpl[perModule];
        for (int k = 0; k < perModule; k++) {
            adapters[k] = new ImageSourceAdapterModuleImpl();
            routers[k] = new LumoraRouterModuleImpl();
            views[k] = new ImageEditorViewModuleImpl();
            managers[k] = new ImageManagerModuleImpl();
        }
        running = true;
        rounds = 0;
        thread = new Thread(() -> {
            while (running) {
                for (int k = 0; k < perModule; k++) {
                    adapters[k].nativeInstall(0);
                    routers[k].nativeInstall(0);
                    views[k].nativeInstall(0);
                    managers[k].nativeInstall(0);
                }
                rounds++;
            }
        }, "zel-reregistration");
        thread.start();
    }

    /** Stops the thread and returns how many rounds of registrations it made. */
    public static synchronized long stop() throws InterruptedException {
        running = false;
        if (thread != null) {
            thread.join();
            thread = null;
        }
        return rounds;
    }
}
