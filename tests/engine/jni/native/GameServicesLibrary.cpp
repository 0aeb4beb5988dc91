// A native library as the phone loads it: the game's games-service bridge and JNI_OnLoad, with one
// native method for the test to call the game through.
#include <jni.h>

#include "player/KestroGooglePlayServices.h"

extern "C" JNIEXPORT void JNICALL Java_com_kestro_enginetest_NativeLoader_signInThroughTheGame(JNIEnv*, jclass) {
  KestroGooglePlayServices::signIn();
}
