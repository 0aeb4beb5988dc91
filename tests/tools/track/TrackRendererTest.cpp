/*
 * Renders worlds to RGBA pictures and checks what was drawn by sampling pixels at known world
 * points, mapped into the picture by its own toPixel. Expected positions come from building the
 * same world with the physics code, so the drawing is compared with the track a truck would drive.
 * One fixture packs the sample content and also runs the command line tool against it; the other
 * writes small worlds as text, which lets a test differ from its neighbour by a single line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "data/GameConfigDataManager.h"
#include "data/KestroCrypto.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Image.h"
#include "ghost/VehicleGhostData.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"
#include "tools/kestro-pack/ContentPacker.h"
#include "tools/kestro-track/BuiltWorld.h"
#include "tools/kestro-track/TrackRenderer.h"

namespace {

using kestro::test::TempDir;

// Channels are ints rather than bytes so that -1 can stand for a point outside the picture.
struct Pixel {
  int r, g, b, a;
};

// Reads the pixel under a world point. A point off the picture gives -1 in all channels, which
// matches no real colour, so a marker drawn outside fails the check instead of reading out of
// bounds.
Pixel pixelAt(const TrackPicture& picture, cpVect world) {
  const cpVect p = picture.toPixel(world);
  const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return {-1, -1, -1, -1};
  // Four bytes per pixel, rows stored without padding: in a picture 640 wide, pixel (10, 2) starts
  // at (2 * 640 + 10) * 4 = 5160. The cast comes before the multiplication so that a large picture
  // is indexed in size_t and not in int.
  const std::uint8_t* q = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
  return {q[0], q[1], q[2], q[3]};
}

// An exact match, so it suits the inside of a marker and not its blended edge. The pixel must also
// be fully opaque.
bool is(const Pixel& p, const std::uint8_t (&colour)[3]) {
  return p.r == colour[0] && p.g == colour[1] && p.b == colour[2] && p.a == 255;
}

// Pixels of about this colour within `radius` pixels of a world point.
int pixelsNear(const TrackPicture& picture, cpVect world, int radius, Pixel colour) {
  const cpVect centre = picture.toPixel(world);
  int found = 0;
  // Scans a square of 2 * radius + 1 pixels a side: radius 12 covers 625 pixels, radius 3 covers
  // 49. Parts beyond the picture's edge are skipped, so a point near the border gives a lower
  // count.
  for (int y = static_cast<int>(centre.y) - radius; y <= static_cast<int>(centre.y) + radius; ++y)
    for (int x = static_cast<int>(centre.x) - radius; x <= static_cast<int>(centre.x) + radius; ++x) {
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      const std::uint8_t* q = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      // The three channel differences are added up, which lets softened line edges count. Against
      // red 220,0,0 a pixel 200,20,15 differs by 20 + 20 + 15 = 55 and is counted; alpha is
      // ignored.
      if (std::abs(q[0] - colour.r) + std::abs(q[1] - colour.g) + std::abs(q[2] - colour.b) < 60) ++found;
    }
  return found;
}

// Runs a shell command and returns its standard output and error together, so tests can look for
// progress and error lines in one string. The exit code is -1 if the command could not be started
// or was ended by a signal.
std::string runCommand(const std::string& command, int& exitCode) {
  std::string output;
  exitCode = -1;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // The pipe has been read to its end before this, so the child cannot block on a full pipe
    // while pclose waits for it.
    const int status = pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return output;
}

// A run along a straight line, written as the game writes ghost files.
std::string ghostFileBytes(cpVect from, cpVect to, double seconds) {
  auto* ghost = VehicleGhostData::create();
  ghost->createDetailedRecorder();
  ghost->setIsRecording(true);
  // Samples sixty times a second, about 240 for a run of 4 seconds. The duration must be above
  // zero, since the first sample divides t by it.
  for (double t = 0; t <= seconds; t += 1.0 / 60) {
    const float f = static_cast<float>(t / seconds);
    const engine::Vec2 body{static_cast<float>(from.x + (to.x - from.x) * f),
                            static_cast<float>(from.y + (to.y - from.y) * f)};
    // The two other points ride 40 to either side of the body and 40 below it, so the whole shape
    // moves without turning.
    ghost->updateVehicleRecorder(body, body + engine::Vec2{40, -40}, body + engine::Vec2{-40, -40}, 0, 0, 0, t);
  }
  // The text has to be compressed before it goes to disk: the tool refuses a ghost file that is
  // not a zlib stream, as the command test shows with plain text.
  return KestroCrypto::compressString(ghost->createGhostFileText(1), 9);
}

// The sample content packed, as level authors use it.
class SampleContentRenderTest : public ::testing::Test {
protected:
  // Packs the sample content into a temporary folder and makes that folder the sole search path,
  // so the configuration is read from the fresh pack and not from files lying elsewhere.
  void SetUp() override {
    ContentPacker packer;
    std::string error;
    engine::Dictionary* packed = packer.pack(KESTRO_SAMPLE_CONTENT, error);
    ASSERT_NE(packed, nullptr) << error;
    ASSERT_TRUE(packer.write(packed, pack.str(), error)) << error;
    auto& files = engine::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so the old paths are kept here before they are
    // replaced and put back in TearDown; otherwise later tests would search a deleted folder.
    previousPaths_ = files.getSearchPaths();
    files.setSearchPaths({pack.str()});
  }
  void TearDown() override {
    engine::FileUtils::getInstance().setSearchPaths(previousPaths_);
    engine::AutoreleasePool::getInstance().clear();
  }

  TempDir pack;
  TempDir out;

private:
  std::vector<std::string> previousPaths_;
};

// The start and finish are taken from a separately built physics world, then looked up in the
// picture at two widths, so a wrong scale or offset shows up as a missed marker.
TEST_F(SampleContentRenderTest, StartAndFinishAreWhereThePhysicsHasThem) {
  GameConfigDataManager configuration;
  ASSERT_NE(configuration.getGameConfigData(), nullptr);
  BuiltWorld built(configuration.getGameConfigData(), "0_0", nullptr, nullptr);
  const cpVect start = built.physics.getVehicleStartPoint();
  const cpVect finish = built.physics.getVehicleFinishPoint();

  // Declared before the renderer because the callback holds a reference to it.
  std::vector<std::string> progress;
  TrackRenderer renderer(configuration.getGameConfigData(), [&](const std::string& line) { progress.push_back(line); });
  renderer.setCheckFrames(false);
  for (int width : {640, 1501}) {
    TrackPicture picture;
    std::string error;
    ASSERT_TRUE(renderer.render("0_0", width, picture, error)) << error;
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width) * picture.height * 4);
    EXPECT_TRUE(is(pixelAt(picture, start), TrackRenderer::kStartColour)) << width;
    EXPECT_TRUE(is(pixelAt(picture, finish), TrackRenderer::kFinishColour)) << width;
    // Away from the markers is sky, not a marker colour.
    EXPECT_FALSE(is(pixelAt(picture, cpv(start.x, finish.y + (start.y - finish.y) / 2)), TrackRenderer::kStartColour));
  }
  EXPECT_THAT(progress, testing::Contains(testing::StartsWith("drawing ")));

  // An unknown world makes render return false and fill in the error; the renderer has already
  // drawn another world by then, so earlier success must not hide it.
  TrackPicture picture;
  std::string error;
  EXPECT_FALSE(renderer.render("9_9", 640, picture, error));
  EXPECT_THAT(error, testing::HasSubstr("no world \"9_9\""));
}

// The tool end to end: a valid PNG of the asked width, progress on the way, and bad requests
// refused with one line.
TEST_F(SampleContentRenderTest, CommandWritesAPngOfTheAskedWidth) {
  const std::string tool = std::string(KESTRO_TRACK_EXE) + " render ";
  const std::string png = (out.path() / "0_0.png").string();
  int code = 0;
  std::string output = runCommand(tool + "0_0 --assets " + pack.str() + " --out " + png + " --width 900", code);
  // Stops here on failure, since the checks below read the file the command should have written.
  ASSERT_EQ(code, 0) << output;
  EXPECT_THAT(output, testing::HasSubstr("kestro-track: building 0_0"));
  // The text ends before the height, which follows from the world's shape; the width is the one
  // asked for.
  EXPECT_THAT(output, testing::HasSubstr("kestro-track: wrote " + png + " (900 x "));
  engine::Image image;
  ASSERT_TRUE(image.initWithFile(png));
  EXPECT_EQ(image.getWidth(), 900);
  EXPECT_GE(image.getHeight(), 200);

  // A run of 4 seconds along y 200 from x 0 to 900, which the tool must announce as the
  // computer's.
  const std::string ghost = out.write("comp-0_0-10", ghostFileBytes(cpv(0, 200), cpv(900, 200), 4)).string();
  output = runCommand(tool + "0_0 --assets " + pack.str() + " --out " + png + " --ghost " + ghost, code);
  EXPECT_EQ(code, 0) << output;
  EXPECT_THAT(output, testing::HasSubstr("drawing the computer run, "));

  // Exit code 2 goes with a malformed command line, such as a missing --out or a width of 5. Code
  // 1 goes with a well-formed request that cannot be carried out, such as an unknown world or an
  // unreadable ghost.
  struct Bad {
    std::string arguments;
    int code;
    std::string says;
  };
  const std::string broken = out.write("0_0-10", "not a zlib stream").string();
  const std::vector<Bad> bad = {
      {"0_0 --assets " + pack.str(), 2, "needs a world and --out FILE.png"},
      {"0_0 --assets " + pack.str() + " --out " + png + " --width 5", 2, "--width wants pixels"},
      {"9_9 --assets " + pack.str() + " --out " + png, 1, "kestro-track: the configuration has no world \"9_9\"\n"},
      {"0_0 --assets " + pack.str() + " --out " + png + " --ghost " + broken, 1,
       "kestro-track: " + broken + ": not a ghost file (is not a complete zlib stream)\n"},
      {"0_0 --assets " + pack.str() + " --out " + png + " --ghost " + (out.path() / "none").string(), 1,
       "there is no such file\n"},
      {"0_0 --assets " + pack.str() + " --out " + (out.path() / "no/such/folder.png").string(), 1, "cannot write"},
  };
  for (const Bad& b : bad) {
    output = runCommand(tool + b.arguments, code);
    EXPECT_EQ(code, b.code) << b.arguments << "\n" << output;
    EXPECT_THAT(output, testing::HasSubstr(b.says)) << b.arguments;
  }
  // The other commands end as cleanly on a world the configuration lacks.
  output = runCommand(std::string(KESTRO_TRACK_EXE) + " dump 9_9 --assets " + pack.str(), code);
  EXPECT_EQ(code, 1) << output;
}

// Worlds here are written as text in the tests and built from one slab shape, so the place of each
// line on the track can be worked out by building a shorter world.
class TrackRendererTest : public kestro::test::WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    defineSlab();
  }
};

// A finding is ringed where its line ran; a ghost's path is drawn through its samples.
TEST_F(TrackRendererTest, FindingsAndGhostsAreDrawnWhereTheyHappen) {
  const std::string slab = "shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0\n";
  // Both worlds have four slabs and the same start and finish lines. The dynamicBox line is the
  // sole difference, so red near its place in one picture and not in the other must come from the
  // finding.
  defineWorld("0_1", slab + "vsp\n" + slab + "dynamicBox f=box.png\n" + slab + slab + "vehicleFinishPoint\n");
  defineWorld("0_2", slab + "vsp\n" + slab + slab + slab + "vehicleFinishPoint\n");
  // The bad line runs from the end of the second slab.
  physics.reset();
  // Two slabs alone leave the end of the ground where the dynamicBox line begins, which gives the
  // expected centre of the ring without asking the renderer.
  build(slab + slab, "probe");
  const cpVect place = physics.getGroundSegmentEndPoint();
  const Pixel red{220, 0, 0, 255};

  TrackRenderer renderer(config);
  renderer.setCheckFrames(false);
  TrackPicture picture;
  std::string error;
  ASSERT_TRUE(renderer.render("0_1", 1000, picture, error)) << error;
  // A ring is a thin line, so a few of the 625 pixels searched are enough.
  EXPECT_GT(pixelsNear(picture, place, 12, red), 10);
  ASSERT_TRUE(renderer.render("0_2", 1000, picture, error)) << error;
  EXPECT_EQ(pixelsNear(picture, place, 12, red), 0) << "a clean world has no rings";

  TrackPictureGhost ghost;
  ghost.computer = true;
  ghost.label = "computer";
  // Eleven samples half a second apart, from x 0 to x 600 at y 300.
  for (int i = 0; i <= 10; ++i) {
    ghost.path.push_back(cpv(60.0 * i, 300));
    ghost.times.push_back(i * 0.5);
  }
  renderer.addGhost(ghost);
  ASSERT_TRUE(renderer.render("0_2", 1000, picture, error)) << error;
  // x 270 lies halfway between the samples at 240 and 300, so colour here proves that the samples
  // are joined by a line and not just dotted.
  EXPECT_GT(pixelsNear(picture, cpv(270, 300), 3, {0, 150, 200, 255}), 3);
}

// A tower of a world is drawn smaller rather than into a picture of tens of thousands of rows.
TEST_F(TrackRendererTest, TallWorldsStayWithinTheirHeightLimit) {
  std::string tower = "shape name=slab sprite=ground.png scale=1,1 anchor=0,0 angle=0\nvsp\n";
  for (int i = 0; i < 40; ++i) tower += "shape angle=-90\n";
  defineWorld("0_3", tower + "vehicleFinishPoint\n");
  BuiltWorld built(config, "0_3", nullptr, nullptr);
  TrackRenderer renderer(config);
  renderer.setCheckFrames(false);
  // The widths fall on both sides of the limit: 300 allows 4 * 300 = 1200 rows plus 60, while 1000
  // and 2000 both stop at 4000 plus 60.
  for (int width : {300, 1000, 2000}) {
    TrackPicture picture;
    std::string error;
    ASSERT_TRUE(renderer.render("0_3", width, picture, error)) << error;
    EXPECT_EQ(picture.width, width);
    EXPECT_LE(picture.height, std::min(4 * width, 4000) + 60) << "the world plus the title band";
    // The world is shrunk to fit the height while the picture keeps its width, so toPixel has to
    // use the reduced scale for the finish to be found.
    EXPECT_TRUE(is(pixelAt(picture, built.physics.getVehicleFinishPoint()), TrackRenderer::kFinishColour)) << width;
  }
}

}  // namespace
