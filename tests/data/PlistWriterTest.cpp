/*
 * Builds small object trees, turns them into property list text with PlistWriter and checks the
 * text itself, what PlistReader makes of it, and what Python's plistlib makes of it. Trees come
 * from autoreleased objects that stay valid until the fixture clears the pool in TearDown, so the
 * tests release nothing by hand. Files go to the fixture's temporary writable folder, and the
 * captured log lines show which values the writer left out. The parts that need Python are skipped
 * on machines without it.
 */
#include "data/PlistWriter.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataFixture.h"
#include "engine/base/Array.h"
#include "engine/base/Boxed.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PlistReader.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::String;
using kestro::test::DataFixture;

// Compared character by character in the printed form test, line breaks included, so a change to
// the writer's declaration or document type line has to be made here too.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// An object the writer has no element for.
class Opaque final : public engine::Ref {};

// Returns a marker instead of crashing on a null dictionary or a missing key, so a failed
// expectation prints "<absent>", which stays distinct from a value that is present but empty.
std::string text(const Dictionary* dictionary, const std::string& key) {
  const String* value = dictionary ? dictionary->valueForKey(key) : nullptr;
  return value ? value->getString() : "<absent>";
}

class PlistWriterTest : public DataFixture {
protected:
  Dictionary* read(const std::string& xml) { return engine::PlistReader::dictionaryWithContentsOfData(xml, "test"); }
  // Null means that the file could not be read or that its text did not parse; the tests assert on
  // the result before using it.
  Dictionary* readFile(const std::filesystem::path& path) {
    std::string xml;
    return engine::FileUtils::readWholeFile(path.string(), xml) ? read(xml) : nullptr;
  }
};

// Fixes the exact layout: four blanks per level, keys in the order they were set, an empty
// dictionary as a single <dict/> and markup characters escaped. The opaque entry was set last and
// leaves no trace, not even its key, because a key without a value would break the pairing inside
// <dict>.
TEST_F(PlistWriterTest, PrintedFormIsIndentedPropertyListText) {
  auto* root = Dictionary::create();
  root->setObject(String::create("a<b"), "s");
  auto* list = Array::create();
  list->addObject(engine::Integer::create(7));
  list->addObject(engine::Bool::create(true));
  list->addObject(Dictionary::create());
  root->setObject(list, "l");
  root->setObject(engine::Double::create(0.25), "d");
  auto* opaque = new Opaque;
  // The object starts with the reference from new; autorelease hands that one to the pool, so
  // clearing the pool balances it.
  opaque->autorelease();
  root->setObject(opaque, "opaque");
  EXPECT_EQ(PlistWriter::createPlistString(root), std::string(kHeader) +
                                                      "<plist version=\"1.0\">\n"
                                                      "    <dict>\n"
                                                      "        <key>s</key>\n"
                                                      "        <string>a&lt;b</string>\n"
                                                      "        <key>l</key>\n"
                                                      "        <array>\n"
                                                      "            <integer>7</integer>\n"
                                                      "            <true/>\n"
                                                      "            <dict/>\n"
                                                      "        </array>\n"
                                                      "        <key>d</key>\n"
                                                      "        <real>0.25</real>\n"
                                                      "    </dict>\n"
                                                      "</plist>\n");
}

TEST_F(PlistWriterTest, WrittenTreesReadBackWithTheSameKeysAndTexts) {
  auto* root = Dictionary::create();
  auto* player = Dictionary::create();
  root->setObject(player, "Anonymous");
  auto* prefs = Dictionary::create();
  prefs->setObject(String::create("0.5"), "gameSoundVolume");
  player->setObject(prefs, "pref");
  player->setObject(Dictionary::create(), "hash");
  auto* list = Array::create();
  // List entries that a careless reader would alter: blanks at the edges, a line break with markup
  // characters, and an empty text, which must stay an entry of its own for the count of three to
  // hold.
  list->addObject(String::create("  spaced  "));
  list->addObject(String::create("x\ny & \"z\""));
  list->addObject(String::create(""));
  root->setObject(list, "list");
  root->setObject(String::create("1"), "status_0_0");

  const auto path = writable.write("round.plist", PlistWriter::createPlistString(root));
  Dictionary* back = readFile(path);
  ASSERT_NE(back, nullptr);
  // Compares the key lists as vectors, so the order of the keys has to survive as well as their
  // names.
  EXPECT_EQ(back->allKeys(), root->allKeys());
  auto* backPlayer = back->objectForKeyAs<Dictionary>("Anonymous");
  ASSERT_NE(backPlayer, nullptr);
  EXPECT_EQ(text(backPlayer->objectForKeyAs<Dictionary>("pref"), "gameSoundVolume"), "0.5");
  // An empty dictionary must come back as an empty dictionary and not vanish; count() is called on
  // it next.
  ASSERT_NE(backPlayer->objectForKeyAs<Dictionary>("hash"), nullptr);
  EXPECT_EQ(backPlayer->objectForKeyAs<Dictionary>("hash")->count(), 0u);
  auto* backList = back->objectForKeyAs<Array>("list");
  ASSERT_EQ(backList->count(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(backList->objectAtIndexAs<String>(i)->getString(), list->objectAtIndexAs<String>(i)->getString());
  EXPECT_EQ(text(back, "status_0_0"), "1");
}

// The writer walks the tree recursively, so a dictionary that contains itself must be detected for
// the call to return at all. The rest of the tree still has to be written, which the plain entry
// "k" shows.
TEST_F(PlistWriterTest, CyclesAreCutWithALogLine) {
  auto* root = Dictionary::create();
  root->setObject(String::create("v"), "k");
  auto* loop = Dictionary::create();
  root->setObject(loop, "loop");
  loop->setObject(loop, "again");
  const std::string xml = PlistWriter::createPlistString(root);
  // Undoes the loop by hand: a dictionary that holds a reference to itself would never reach a
  // count of zero, and clearing the pool would not free it.
  loop->removeObjectForKey("again");
  EXPECT_FALSE(logged.empty());
  EXPECT_EQ(text(read(xml), "k"), "v");
}

// Checks both directions against an independent implementation, so an error that writer and reader
// share cannot hide behind a clean round trip.
TEST_F(PlistWriterTest, PythonPlistlibReadsOurFilesAndWeReadItsFiles) {
  if (!kestro::test::pythonAvailable()) GTEST_SKIP() << "no Python 3";
  auto* root = Dictionary::create();
  root->setObject(String::create("a & <b>"), "text");
  auto* list = Array::create();
  list->addObject(String::create(""));
  list->addObject(engine::Integer::create(-3));
  list->addObject(engine::Bool::create(false));
  root->setObject(list, "list");
  root->setObject(Dictionary::create(), "hash");
  writable.write("ours.plist", PlistWriter::createPlistString(root));

  // The script compares our file with the expected Python tree and exits with 1 on a difference;
  // an uncaught exception, such as a parse error, also gives a nonzero status. Only after a match
  // does it write its own tree for the C++ side to read.
  const std::string script = R"(
import plistlib, sys
ours, theirs = sys.argv[1:3]
with open(ours, "rb") as f:
    data = plistlib.load(f)
if data != {"text": "a & <b>", "list": ["", -3, False], "hash": {}}:
    print(data)
    sys.exit(1)
tree = {
    "count": 42, "real": 2.5, "yes": True, "no": False, "empty": "",
    "entities": "<&>\"'", "nested": {"rows": [[1, 2], ["x", {"deep": "y"}]], "blank": {}},
}
with open(theirs, "wb") as f:
    plistlib.dump(tree, f)
)";
  // The order of the two paths matters: the script takes the first as the file to read and the
  // second as the file to create. An ASSERT is used because theirs.plist may not exist after a
  // failure.
  ASSERT_EQ(
      kestro::test::runPython(writable, script,
                              {(writable.path() / "ours.plist").string(), (writable.path() / "theirs.plist").string()}),
      0);
  Dictionary* theirs = readFile(writable.path() / "theirs.plist");
  ASSERT_NE(theirs, nullptr);
  // The reader hands scalars over as texts: the integer 42 as "42", the real 2.5 as "2.5", and
  // true and false as "1" and "0". Numbers inside nested lists are likewise fetched as String
  // below.
  EXPECT_EQ(text(theirs, "count"), "42");
  EXPECT_EQ(text(theirs, "real"), "2.5");
  EXPECT_EQ(text(theirs, "yes"), "1");
  EXPECT_EQ(text(theirs, "no"), "0");
  EXPECT_EQ(text(theirs, "empty"), "");
  EXPECT_EQ(text(theirs, "entities"), "<&>\"'");
  auto* nested = theirs->objectForKeyAs<Dictionary>("nested");
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->objectForKeyAs<Dictionary>("blank")->count(), 0u);
  auto* rows = nested->objectForKeyAs<Array>("rows");
  ASSERT_EQ(rows->count(), 2u);
  EXPECT_EQ(rows->objectAtIndexAs<Array>(0)->objectAtIndexAs<String>(1)->getString(), "2");
  auto* second = rows->objectAtIndexAs<Array>(1);
  EXPECT_EQ(second->objectAtIndexAs<String>(0)->getString(), "x");
  EXPECT_EQ(text(second->objectAtIndexAs<Dictionary>(1), "deep"), "y");
}

TEST_F(PlistWriterTest, TextsXmlWouldNormaliseReadBackTheSameHereAndInPlistlib) {
  // Key and value alike: blanks only, carriage returns, edges of blanks, markup, non-ASCII.
  const std::vector<std::string> texts = {" ",
                                          "   ",
                                          "\t",
                                          "\n",
                                          "\r",
                                          "a\rb",
                                          "\r\n",
                                          " lead",
                                          "trail ",
                                          "x]]>y&<z",
                                          "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                                          ""};
  auto* root = Dictionary::create();
  auto* list = Array::create();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    root->setObject(String::create(texts[i]), "v" + std::to_string(i));
    // An empty text is not used as a key, so eleven of the twelve texts appear as keys. The value
    // "k" plus index shows which text a key was made from.
    if (!texts[i].empty()) root->setObject(String::create("k" + std::to_string(i)), texts[i]);
    list->addObject(String::create(texts[i]));
  }
  root->setObject(list, "list");
  // What XML cannot hold is left out whole, key and value, with a line each.
  root->setObject(String::create("bell\x07"), "control");
  // The byte 0xff occurs nowhere in valid UTF-8. The next entry, C0 80, is a two-byte spelling of
  // U+0000, which UTF-8 forbids because a shorter one exists.
  root->setObject(String::create("bad\xff"), "notUtf8");
  root->setObject(String::create("\xc0\x80"), "overlong");
  // Here the value is fine and the key is not; the whole entry must go, and the log names the
  // place of the dictionary, "/", since the key cannot be printed.
  root->setObject(String::create("fine"), "key\x01");
  auto* opaque = new Opaque;
  opaque->autorelease();
  root->setObject(opaque, "opaque");
  auto* mixed = Array::create();
  mixed->addObject(String::create("kept"));
  mixed->addObject(String::create("dropped\x1b"));
  root->setObject(mixed, "mixed");

  const std::string xml = PlistWriter::createPlistString(root);
  EXPECT_EQ(xml.find("<key>opaque</key>"), std::string::npos);
  // XML parsers turn a raw carriage return, alone or before a line feed, into a line feed, so
  // "a\rb" would read back as "a\nb".
  EXPECT_EQ(xml.find('\r'), std::string::npos) << "a raw carriage return does not read back";
  // Each message starts with the path of the value: keys follow a slash and list positions stand
  // in brackets, so "/mixed[1]" is the second entry of the list "mixed".
  for (const char* what : {"/control is a text with control", "/notUtf8 is", "/overlong is", "key at / has control",
                           "/opaque is a value of a kind", "/mixed[1] is"})
    EXPECT_TRUE(loggedContaining(what)) << what;

  Dictionary* back = read(xml);
  ASSERT_NE(back, nullptr);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(text(back, "v" + std::to_string(i)), texts[i]);
    if (!texts[i].empty()) {
      EXPECT_EQ(text(back, texts[i]), "k" + std::to_string(i));
    }
    EXPECT_EQ(back->objectForKeyAs<Array>("list")->objectAtIndexAs<String>(i)->getString(), texts[i]);
  }
  for (const char* gone : {"control", "notUtf8", "overlong", "opaque"})
    EXPECT_EQ(back->objectForKey(gone), nullptr) << gone;
  // With twelve texts this is 2 * 12 - 1 + 2 = 25: twelve "v" entries, eleven entries keyed by a
  // text, and the two lists. A refused entry that slipped through would raise the count.
  EXPECT_EQ(back->count(), 2 * texts.size() - 1 + 2) << "values, non-empty keys, list and mixed";
  // An unwritable list entry is left out without a placeholder, so the list gets shorter and
  // entries after it would move up.
  ASSERT_EQ(back->objectForKeyAs<Array>("mixed")->count(), 1u);

  // Placed after the checks on our own reader, so those run on machines without Python too.
  if (!kestro::test::pythonAvailable()) GTEST_SKIP() << "no Python 3";
  const auto path = writable.write("texts.plist", xml);
  std::string expected = "{";
  // Spells a text as its byte values, so the script needs no escaping of quotes, line breaks or
  // non-ASCII: "a\rb" becomes bytes([97,13,98,]).decode('utf-8'). The loop variable must be
  // unsigned, as a negative number for a byte like 0xc3 would be rejected by Python's bytes().
  auto quoted = [](const std::string& t) {
    std::string out = "bytes([";
    for (unsigned char c : t) out += std::to_string(c) + ",";
    return out + "]).decode('utf-8')";
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    expected += "'v" + std::to_string(i) + "': " + quoted(texts[i]) + ",";
    if (!texts[i].empty()) expected += quoted(texts[i]) + ": 'k" + std::to_string(i) + "',";
  }
  expected += "'list': [";
  for (const auto& t : texts) expected += quoted(t) + ",";
  expected += "], 'mixed': ['kept']}";
  const std::string script =
      "import plistlib, sys\n"
      "with open(sys.argv[1], 'rb') as f:\n"
      "    data = plistlib.load(f)\n"
      "expected = " +
      expected +
      "\n"
      "if data != expected:\n"
      "    print(data)\n"
      "    sys.exit(1)\n";
  EXPECT_EQ(kestro::test::runPython(writable, script, {path.string()}), 0);
}

}  // namespace
