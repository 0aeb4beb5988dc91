/*
 * Checks the text helpers on plain tables and the file helpers on temporary folders. The text half
 * covers splitting, printf-style formatting, replacing and cash display. The file half follows a
 * name to its place: writes land in a data folder under the writable path, and reads look there
 * first and then in the resources, unless told to skip the writable copy. The fixture's log is
 * shared within a test, so it is cleared before a later check that an earlier message could
 * satisfy.
 */
#include "data/KestroGameUtility.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataFixture.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

namespace {

using kestro::test::DataFixture;
using Pieces = std::vector<std::string>;

TEST(KestroGameUtilityTextTest, SplitDropsEmptyPieces) {
  struct Case {
    const char* text;
    const char* delimiter;
    Pieces pieces;
  };
  // The delimiter is matched as a whole, so "~~~~" is two delimiters with an empty piece between,
  // which is dropped. Only the delimiter is removed: splitting on a newline leaves the carriage
  // return in "line2\r".
  const Case cases[] = {
      {"a,,b", ",", {"a", "b"}},
      {",a,", ",", {"a"}},
      {"", ",", {}},
      {"abc", ",", {"abc"}},
      {"x=1==2", "=", {"x", "1", "2"}},
      {"a~~b~~~~c~~", "~~", {"a", "b", "c"}},
      {"line1\nline2\r\n\n", "\n", {"line1", "line2\r"}},
  };
  for (const auto& c : cases) EXPECT_EQ(KestroGameUtility::split(c.text, c.delimiter), c.pieces) << c.text;
}

TEST(KestroGameUtilityTextTest, SplitByWhiteSpace) {
  struct Case {
    const char* text;
    Pieces pieces;
  };
  // Text with no white space at all gives no pieces, so "ab" yields an empty list where split
  // would return the text itself. Callers must not count on getting a lone word back. Runs of
  // blanks and tabs act as one separator, and those at the ends add nothing.
  const Case cases[] = {
      {"ab", {}},
      {"a b", {"a", "b"}},
      {"a\tb  ", {"a", "b"}},
      {"  shape\tname=hill   x=1,2 ", {"shape", "name=hill", "x=1,2"}},
      {"     ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(KestroGameUtility::splitByWhiteSpace(c.text), c.pieces) << c.text;
}

TEST(KestroGameUtilityTextTest, StringWithFormatCutsAt1023Characters) {
  EXPECT_EQ(KestroGameUtility::stringWithFormat("%d_%d", 2, 5), "2_5");
  const std::string long2000(2000, 'x');
  const std::string formatted = KestroGameUtility::stringWithFormat("%s", long2000.c_str());
  // The result is cut without an error, so a caller can detect the loss only by its length.
  EXPECT_EQ(formatted, std::string(1023, 'x'));
  // Appending has the same limit: 2000 + 4 characters come back as 1023, and the tail is lost
  // entirely.
  EXPECT_EQ(KestroGameUtility::appendTextToString(long2000, "tail").size(), 1023u);
  EXPECT_EQ(KestroGameUtility::appendTextToString("level", "-starCount"), "level-starCount");
}

TEST(KestroGameUtilityTextTest, ReplaceAlwaysTerminates) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
  };
  // An empty search text leaves the input as it is. A replacement that contains the search text
  // would match itself again without end, so in those cases each original occurrence is replaced
  // once: "$x$x" becomes "$xx$xx".
  const Case cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},  {"aaaa", "aa", "a", "a"},  // restarts from the start: aaaa -> aaa -> aa -> a
      {"abc", "", "x", "abc"},       {"none here", "zz", "y", "none here"},
      {"a.b", ".", "..", "a..b"},  // `to` holds `from`: each original occurrence once
      {"$x$x", "x", "xx", "$xx$xx"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    KestroGameUtility::replace(text, c.from, c.to);
    EXPECT_EQ(text, c.result) << c.text << " / " << c.from << " -> " << c.to;
  }
}

// Random texts compare the windowed replacement with the simple, slow rule. Both must agree even
// where a replacement joins its neighbours into a new match.
TEST(KestroGameUtilityTextTest, ReplaceGivesWhatSearchingFromTheStartGivesAcrossLongTexts) {
  // The plain rule, as written: find from the start, replace, again.
  const auto reference = [](std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from)) text.replace(at, from.size(), to);
    return text;
  };
  // A fixed seed makes each run draw the same texts, so a failure can be repeated.
  unsigned state = 7;
  // The unsigned product wraps by definition. Dividing by 65536 drops the low bits, which repeat
  // quickly in this kind of generator.
  const auto next = [&state](unsigned n) { return (state = state * 1103515245u + 12345u) / 65536u % n; };
  const char* alphabet = "ab$.";
  for (int round = 0; round < 300; ++round) {
    std::string text, from, to;
    // About one text in four has 2000 to 4999 characters, and the rest have 0 to 39, so empty
    // input can occur too.
    const unsigned length = next(4) == 0 ? 2000 + next(3000) : next(40);  // past the window, or short
    for (unsigned i = 0; i < length; ++i) text += alphabet[next(4)];
    // Four letters and a search text of 1 to 3 characters make matches frequent. The replacement
    // may be empty, which tests plain removal.
    for (unsigned i = 0, n = 1 + next(3); i < n; ++i) from += alphabet[next(4)];
    for (unsigned i = 0, n = next(4); i < n; ++i) to += alphabet[next(4)];
    // The reference loop would not end for these pairs, since each replacement brings back a
    // match.
    if (to.find(from) != std::string::npos) continue;
    std::string ours = text;
    // The last argument limits the growth. This call must come before the reference, because a
    // false result marks a pair for which the reference might run without end.
    if (!KestroGameUtility::replace(ours, from, to, 64 * text.size() + 65536)) continue;  // the growing kind
    ASSERT_EQ(ours, reference(text, from, to)) << text << " / " << from << " -> " << to;
  }
  // Every character of a long text replaced: one pass, not a search from the start for each.
  std::string many(1 << 20, 'a');
  KestroGameUtility::replace(many, "a", "bc");
  // Each of the 1,048,576 letters becomes two, so the length doubles.
  EXPECT_EQ(many.size(), 2u << 20);
  EXPECT_EQ(many.find('a'), std::string::npos);
}

class KestroGameUtilityLogTest : public DataFixture {};

TEST_F(KestroGameUtilityLogTest, ReplaceThatWouldGrowForeverStopsWithALogLine) {
  std::string text = "aab";
  // Each step adds two characters: "aab" (3), "abbaa" (5), "bbaabaa" (7), and so on. Here the
  // replacement does not contain the search text, so the growth shows only while replacing.
  KestroGameUtility::replace(text, "ab", "bbaa");  // rebuilds "ab" after every step
  EXPECT_GT(text.size(), 3u);
  EXPECT_TRUE(loggedContaining("keeps growing"));
  // Without this the next check could be met by a line from the first replacement.
  logged.clear();
  text = "x.y";
  KestroGameUtility::replace(text, ".", "..");
  EXPECT_TRUE(loggedContaining("replacing each occurrence once"));
}

TEST(KestroGameUtilityTextTest, CashDisplayForm) {
  struct Case {
    const char* value;
    bool dollar;
    const char* shown;
  };
  // Commas are placed in groups of three from the right, so "100200" splits in the middle. The
  // minus sign goes before the dollar sign. Text that is empty or not a number shows as zero, and
  // 1000000000000 needs more than 32 bits.
  const Case cases[] = {
      {"0", false, "0"},
      {"0", true, "$0"},
      {"999", false, "999"},
      {"1000", false, "1,000"},
      {"1234567", false, "1,234,567"},
      {"1234567", true, "$1,234,567"},
      {"1000000000000", true, "$1,000,000,000,000"},
      {"100200", false, "100,200"},
      {"not a number", true, "$0"},
      {"", false, "0"},
      {"-2500", true, "-$2,500"},
  };
  for (const auto& c : cases) {
    NumberString value;
    value.setStringValue(c.value);
    EXPECT_EQ(KestroGameUtility::getCashFormattedStringForNumberString(value, c.dollar), c.shown) << c.value;
  }
}

class KestroGameUtilityFileTest : public DataFixture {};

TEST_F(KestroGameUtilityFileTest, WritableFolderIsCreatedOwnerOnly) {
  const std::string folder = KestroGameUtility::getWritablePath();
  // The returned path ends in a slash, so a file name can be appended directly.
  EXPECT_EQ(folder, writable.str() + "TrundlewindPlayerData/");
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask keeps the permission bits and drops the file type. 0700 lets the owner read, write
  // and enter, and gives group and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The flag set to true bypasses the writable copy, which is how the original resource stays
// reachable after a write. A file found in neither place reads as an empty string.
TEST_F(KestroGameUtilityFileTest, WritableCopyShadowsTheResource) {
  resources.write("ghost", "from resources");
  EXPECT_EQ(KestroGameUtility::readDataFromFile("ghost", false), "from resources");
  ASSERT_TRUE(KestroGameUtility::writeStringToFile("written", "ghost"));
  EXPECT_EQ(KestroGameUtility::readDataFromFile("ghost", false), "written");
  EXPECT_EQ(KestroGameUtility::readDataFromFile("ghost", true), "from resources");
  EXPECT_EQ(KestroGameUtility::getStringFromFile("missing", false), "");
}

TEST_F(KestroGameUtilityFileTest, WritesReplaceWholeFilesAndLeaveNoTemporary) {
  // The length is given because the constructor would otherwise stop at the zero byte and keep
  // only "a".
  const std::string binary("a\0b\xff", 4);
  ASSERT_TRUE(KestroGameUtility::writeDataToFile(binary, "blob"));
  // Writing one byte over four shows that the file is replaced: an overwrite in place could leave
  // old bytes behind.
  ASSERT_TRUE(KestroGameUtility::writeDataToFile("x", "blob"));
  EXPECT_EQ(writable.read(dataFile("blob")), "x");
  ASSERT_TRUE(KestroGameUtility::writeDataToFile(binary, "blob"));
  EXPECT_EQ(writable.read(dataFile("blob")), binary);
  // The .partial name is the temporary one, and it must be gone once the write has succeeded.
  EXPECT_FALSE(std::filesystem::exists(writable.path() / dataFile("blob.partial")));

  // Empty text is refused: no file is created, and an existing one keeps its content.
  EXPECT_FALSE(KestroGameUtility::writeStringToFile("", "empty"));
  EXPECT_FALSE(std::filesystem::exists(writable.path() / dataFile("empty")));
  EXPECT_FALSE(KestroGameUtility::writeStringToFile("", "blob"));
  EXPECT_EQ(writable.read(dataFile("blob")), binary);
}

TEST_F(KestroGameUtilityFileTest, FailedWritesAreLoggedAndKeepThePreviousFile) {
  // A folder in the file's place cannot be replaced by a rename.
  std::filesystem::create_directories(writable.path() / dataFile("stats"));
  EXPECT_FALSE(KestroGameUtility::writeDataToFile("new", "stats"));
  EXPECT_TRUE(loggedContaining("stats"));
  EXPECT_TRUE(std::filesystem::is_directory(writable.path() / dataFile("stats")));
  // The temporary file has to be removed on the failing path too, not only after a successful
  // rename.
  EXPECT_FALSE(std::filesystem::exists(writable.path() / dataFile("stats.partial")));

  logged.clear();
  // The parent folders are not created for a full path, so opening fails and the path is logged.
  EXPECT_FALSE(KestroGameUtility::writeDataToPath("x", writable.str() + "no/such/folder/file"));
  EXPECT_TRUE(loggedContaining("no/such/folder/file"));
}

TEST_F(KestroGameUtilityFileTest, NamesCannotLeaveTheDataFolder) {
  // Separators, the two dot names and the empty name must be refused by both the writer and the
  // reader, and leave a log line.
  for (const char* name : {"../escape", "a/b", "..", ".", ""}) {
    logged.clear();
    EXPECT_FALSE(KestroGameUtility::writeDataToFile("x", name)) << name;
    EXPECT_EQ(KestroGameUtility::readDataFromFile(name, false), "") << name;
    EXPECT_FALSE(logged.empty()) << name;
  }
  // This is where "../escape" would land, one level above the data folder.
  EXPECT_FALSE(std::filesystem::exists(writable.path() / "escape"));
}

TEST_F(KestroGameUtilityFileTest, EncryptedDictionaryFilesRoundTrip) {
  auto* root = engine::Dictionary::create();
  root->setObject(engine::String::create("10"), "levelCountLocation_0");
  ASSERT_TRUE(KestroGameUtility::writeDictionaryToEncryptedFile(root, "saved"));
  // Finding the plist tag in the stored bytes would mean the dictionary was written as readable
  // XML.
  EXPECT_EQ(writable.read(dataFile("saved")).find("<plist"), std::string::npos) << "stored enciphered";

  auto* back = KestroGameUtility::createDictionaryFromEncryptedFile("saved", false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->valueForKey("levelCountLocation_0")->getString(), "10");
  // With the flag set only the resources are searched, and the file exists only in the writable
  // folder.
  EXPECT_EQ(KestroGameUtility::createDictionaryFromEncryptedFile("saved", true), nullptr) << "not a resource";
}

TEST_F(KestroGameUtilityFileTest, PlainDictionaryFromTheWritableFolderThenTheResource) {
  const auto plist = [](const char* value) {
    return std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>from</key><string>") + value +
           "</string></dict></plist>";
  };
  resources.write("config.plist", plist("resource"));
  EXPECT_EQ(KestroGameUtility::createDictionaryFromFile("config.plist")->valueForKey("from")->getString(), "resource");
  writable.write(dataFile("config.plist"), plist("writable"));
  EXPECT_EQ(KestroGameUtility::createDictionaryFromFile("config.plist")->valueForKey("from")->getString(), "writable");
  // A file that cannot be parsed counts as absent, so damage to the player's copy falls back to
  // the shipped values instead of giving null.
  writable.write(dataFile("config.plist"), "<plist><dict>");  // damaged: the resource is used
  EXPECT_EQ(KestroGameUtility::createDictionaryFromFile("config.plist")->valueForKey("from")->getString(), "resource");
  EXPECT_EQ(KestroGameUtility::createDictionaryFromFile("absent.plist"), nullptr);
}

TEST_F(KestroGameUtilityFileTest, ARelativeWritableFolderKeepsItsOwnFiles) {
  const auto plist = [](const char* value) {
    return std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>from</key><string>") + value +
           "</string></dict></plist>";
  };
  // The same name in the resources makes a wrong lookup visible: it would return "resource" rather
  // than null.
  resources.write("config.plist", plist("resource"));
  // As with --data mydata: the writable folder is relative to the working folder.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(writable.path());
  engine::FileUtils::getInstance().setWritablePath("relative/");
  writable.write("relative/" + dataFile("config.plist"), plist("writable"));
  engine::RefPtr<engine::Dictionary> read = KestroGameUtility::createDictionaryFromFile("config.plist");
  // The working folder belongs to the whole process, so it is restored before the assertion, which
  // returns early on failure and would leave later tests in the temporary folder.
  std::filesystem::current_path(previous);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->valueForKey("from")->getString(), "writable") << "not the resource of the same name";
}

}  // namespace
