/*
 * Tries the encrypted file first and the plain one only when that yields nothing; if both fail,
 * data_ stays null and a later loadData tries again.
 */
#include "data/GameConfigDataManager.h"

#include "data/WritableFolder.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"

void GameConfigDataManager::loadData() {
  if (data_) return;
  data_ = WritableFolder::createDictionaryFromEncryptedFile(kEncryptedFileName, true);
  if (!data_) data_ = WritableFolder::createDictionaryFromFile(kPlainFileName);
  if (!data_) engine::logError("Failed to load kestro.aaa!!!!!!!!!!");
}
