// The phone's Java side loads the game's library with System.loadLibrary; the VM then calls
// JNI_OnLoad, the one moment the native side is handed the VM. Without it every games-service
// call would find no VM and do nothing.
#if KESTRO_HAVE_JNI
#include <jni.h>

#include "engine/jni/JniHelper.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  engine::JniHelper::setJavaVM(vm);
  return JNI_VERSION_1_6;
}
#endif
