#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// Straight (not premultiplied) RGBA, rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
  std::uint8_t* at(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

bool readPng(const std::string& path, RgbaImage& out, std::string& error);
// Writes beside the target and renames, so an interrupted build never leaves half a file.
bool writePng(const std::string& path, const RgbaImage& image, std::string& error);
bool replaceFile(const std::string& tmp, const std::string& path, std::string& error);

}  // namespace assets
