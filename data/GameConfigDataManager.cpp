/*
 * Tries the encrypted file first and the plain one only when that gives null; if both fail, data_
 * stays null and a later call tries again.
 */
#include "data/GameConfigDataManager.h"

#include "data/KestroGameUtility.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"

void GameConfigDataManager::loadData() {
  if (data_) return;
  data_ = KestroGameUtility::createDictionaryFromEncryptedFile(kEncryptedFileName, true);
  if (!data_) data_ = KestroGameUtility::createDictionaryFromFile(kPlainFileName);
  if (!data_) engine::logError("Failed to load kestro.aaa!!!!!!!!!!");
}
