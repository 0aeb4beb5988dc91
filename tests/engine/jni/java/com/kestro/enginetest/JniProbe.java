package com.kestro.enginetest;

// Static methods the native tests call; each leaves a trace the tests read back.
public final class JniProbe {
    private static int pings = 0;
    private static String last = "";

    private JniProbe() {}

    public static void ping() { pings++; }
    public static boolean isReady() { return true; }
    public static boolean isBusy() { return false; }
    public static int pingCount() { return pings; }
    public static String describe() { return "probe pings=" + pings; }
    public static String nothing() { return null; }
    public static String echo(String text) { return text; }
    public static String last() { return last; }
    public static void storeWithLong(String text, long value) { last = text + ":" + value; }
    public static void storeTwo(String first, String second) { last = first + "|" + second; }
    public static void storeIntFloat(int id, float value) { last = id + "/" + value; }
    public static void fail() { throw new IllegalStateException("deliberate"); }
    public static String failWithText() { throw new IllegalStateException("deliberate"); }
}
