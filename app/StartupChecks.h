#pragma once

#include <string>
#include <vector>

// What kestro refuses before it opens a window or a sound device: each returns an empty string
// when all is well, otherwise the one line that says what is wrong.

// Every asset folder given on the command line must exist.
std::string checkAssetFolders(const std::vector<std::string>& folders);
// With the search paths set: the game needs its configuration, along them or in the data folder
// (empty: not looked at).
std::string checkGameConfiguration(const std::vector<std::string>& folders, const std::string& dataFolder);
// A window needs a display; without one SDL would draw offscreen, into a window nobody sees.
std::string checkDisplay();
// A folder the game writes into (made when missing): it must be a folder that can be entered and
// written. `what` names it in the line ("the data folder").
std::string checkWritableFolder(const std::string& folder, const std::string& what);
// A long path shown in a line: its start and its end.
std::string shortenedPath(const std::string& path);
