#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: 8-bit RGBA, straight alpha, rows top to bottom.
class Image final {
public:
  Image() = default;

  // PNG or JPEG, told apart by their signatures. False with one log line naming the source.
  bool initWithFile(const std::string& filename);
  bool initWithData(const std::uint8_t* data, std::size_t size, const std::string& sourceName);
  // The same without logging: false leaves the line that would have been logged in `error`
  // (safe on any thread).
  bool decode(const std::uint8_t* data, std::size_t size, const std::string& sourceName, std::string& error);
  // The picture's size from its header, without decoding a pixel; a file that is not a picture
  // or ends early gives false with one log line.
  static bool readFileSize(const std::string& filename, int& width, int& height);
  // Takes width x height x 4 bytes as they are.
  bool initWithRGBA(std::vector<std::uint8_t> pixels, int width, int height);

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  const std::vector<std::uint8_t>& getData() const { return pixels_; }
  std::vector<std::uint8_t>& getMutableData() { return pixels_; }
  bool isEmpty() const { return width_ == 0 || height_ == 0; }

  // Encodes RGBA as PNG; used by tests and screenshot tools.
  static bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height);

private:
  std::vector<std::uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
