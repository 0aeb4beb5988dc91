/*
 * Ties the life of a GL object to a C++ object. GlName holds the number and handles moves, while a
 * traits struct supplies the calls that create and destroy that kind of object. Moving leaves zero
 * in the source, so one owner at a time deletes the name.
 */
#pragma once

#include <GLES2/gl2.h>

#include <utility>

namespace engine::sdl {

// Move-only owner of one GL object name; deletes it with the context current.
template <class Traits>
class GlName final {
public:
  GlName() = default;
  // Takes over a name made elsewhere, which the caller must not delete.
  explicit GlName(GLuint name) : name_(name) {}
  static GlName create() { return GlName(Traits::create()); }
  GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlName& operator=(GlName&& other) noexcept {
    if (this != &other) {
      reset();
      name_ = std::exchange(other.name_, 0);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  ~GlName() { reset(); }

  void reset() {
    if (name_) Traits::destroy(name_);
    name_ = 0;
  }
  // Forgets the name without deleting it: the context that owned it is gone.
  void abandon() { name_ = 0; }
  GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }

private:
  GLuint name_ = 0;
};

struct GlBufferTraits {
  static GLuint create() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    return n;
  }
  static void destroy(GLuint n) { glDeleteBuffers(1, &n); }
};
struct GlTextureTraits {
  static GLuint create() {
    GLuint n = 0;
    glGenTextures(1, &n);
    return n;
  }
  static void destroy(GLuint n) { glDeleteTextures(1, &n); }
};
// Has no create(), because glCreateShader needs the shader type; the template allows this as long
// as GlShader::create() is not called.
struct GlShaderTraits {
  static void destroy(GLuint n) { glDeleteShader(n); }
};
struct GlProgramTraits {
  static GLuint create() { return glCreateProgram(); }
  static void destroy(GLuint n) { glDeleteProgram(n); }
};

using GlBuffer = GlName<GlBufferTraits>;
using GlTexture = GlName<GlTextureTraits>;
using GlShader = GlName<GlShaderTraits>;
using GlProgram = GlName<GlProgramTraits>;

}  // namespace engine::sdl
