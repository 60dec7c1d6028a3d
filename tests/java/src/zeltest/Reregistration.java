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
        running = true;
        rounds = 0;
        thread = new Thread(registering(perModule, () -> running), "zel-reregistration");
        thread.start();
    }

    /** Registers {@code perModule} new objects of each module, in turn, while {@code go} says so. */
    private static Runnable registering(int perModule, java.util.function.BooleanSupplier go) {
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
        return () -> {
            while (go.getAsBoolean()) {
                for (int k = 0; k < perModule; k++) {
                    adapters[k].nativeInstall(0);
                    routers[k].nativeInstall(0);
                    views[k].nativeInstall(0);
                    managers[k].nativeInstall(0);
                }
                rounds++;
            }
        };
    }

    /**
     * Starts a daemon thread that registers {@code perModule} new objects of each of the four modules, in turn, for as
     * long as the process lives: it is still registering while the process exits.
     */
    public static void startForever(int perModule) {
        Thread daemon = new Thread(registering(perModule, () -> true), "zel-registration-forever");
        daemon.setDaemon(true);
        daemon.start();
    }

    private static ImageEditorViewModuleImpl[] alternating;

    /**
     * Registers an editor-view module object and one of another class in turn, {@code rounds} times each: the same
     * two objects on every call.
     */
    public static synchronized void alternate(int rounds) {
        if (alternating == null) {
            alternating = new ImageEditorViewModuleImpl[] {new ImageEditorViewModuleImpl(), new ScriptedEditorViewModule()};
        }
        for (int k = 0; k < rounds; k++) {
            alternating[0].nativeInstall(0);
            alternating[1].nativeInstall(0);
        }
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
