package com.kestro.enginetest;

// Loads a native library as the phone's activity does, and calls into the game through it.
public final class NativeLoader {
    private NativeLoader() {}

    public static void load(String path) { System.load(path); }

    public static native void signInThroughTheGame();
}
