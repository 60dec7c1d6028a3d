package com.norvantic.reactnativelib.core;

import com.norvantic.core.basic_structures.ImageSourceAdapter;
import java.util.concurrent.ConcurrentHashMap;

/** The image-source-adapter module: a registry of image sources by name. */
public class ImageSourceAdapterModuleImpl {
    static {
        System.loadLibrary("rn_zel");
    }

    private static final ConcurrentHashMap<String, ImageSourceAdapter> ADAPTERS = new ConcurrentHashMap<>();

    /** The name of the in-memory image source every module instance provides, for scripts and demos. */
    public static final String DEMO_ADAPTER = "demo";

    public ImageSourceAdapterModuleImpl() {
        ADAPTERS.putIfAbsent(DEMO_ADAPTER, new ImageSourceAdapter());
    }

    /** Registers {@code adapter} under {@code name}; a null adapter removes the name. */
    public static void registerISA(String name, ImageSourceAdapter adapter) {
        if (adapter == null) {
            ADAPTERS.remove(name);
        } else {
            ADAPTERS.put(name, adapter);
        }
    }

    /** The adapter registered under {@code name}, or null. */
    public static ImageSourceAdapter getISA(String name) {
        return name == null ? null : ADAPTERS.get(name);
    }

    public static void clearISAs() {
        ADAPTERS.clear();
    }

    /** Installs this module's JS functions into the JS runtime at address {@code runtime} (0 installs nothing). */
    public native void nativeInstall(long runtime);
}
