package com.kestro.tools;

// Stands in for the phone's activity: the static methods the native side calls, each leaving a
// trace the tests read back, and answers the tests choose.
public final class GameActivity {
    private static final StringBuilder calls = new StringBuilder();
    private static boolean signedIn = false;
    private static String playerName = null;
    private static boolean failing = false;

    private GameActivity() {}

    private static void record(String call) {
        if (calls.length() > 0) calls.append(';');
        calls.append(call);
        if (failing) throw new IllegalStateException("games service unavailable");
    }

    public static void signInUser() { record("signInUser"); }
    public static boolean isUserSignedIn() { record("isUserSignedIn"); return signedIn; }
    public static void showAchievements() { record("showAchievements"); }
    public static void showLeaderboards() { record("showLeaderboards"); }
    public static void postAchievement(String id, String text) { record("postAchievement(" + id + "," + text + ")"); }
    public static void postScore(String id, long value) { record("postScore(" + id + "," + value + ")"); }
    public static String getPlayerName() { record("getPlayerName"); return playerName; }
    public static void openURL(String url) { record("openURL(" + url + ")"); }

    // Test controls.
    public static void answer(boolean isSignedIn, String name, boolean fail) {
        signedIn = isSignedIn;
        playerName = name;
        failing = fail;
        calls.setLength(0);
    }
    public static void answerWithoutName(boolean isSignedIn) { answer(isSignedIn, null, false); }
    // A lone high surrogate: not valid UTF-16.
    public static void answerWithBrokenName() { answer(true, "A\uD800B", false); }
    public static String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }
}
