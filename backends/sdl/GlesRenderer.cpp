/*
 * Draws batches of quads and vertex buffers with two small OpenGL ES 2 programs, one for plain
 * colour and one for texture times colour. setViewSize() fixes the projection and viewport,
 * onBeginFrame() clears, the draw methods upload what has changed and issue the calls, and
 * onEndFrame() stores the call count. GL names for textures and vertex buffers hang on the engine
 * objects themselves, stamped with a shared context token, a generation and a content version. A
 * stamp that no longer matches leads to a new upload at the next draw. The GL context has to be
 * current throughout.
 */
#include "backends/sdl/GlesRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/Texture2D.h"

namespace engine::sdl {

namespace {

// Two floats of position take bytes 0 to 7, four colour bytes 8 to 11, and the texture coordinates
// 12 to 19.
static_assert(sizeof(QuadVertex) == 20 && offsetof(QuadVertex, color) == 8 && offsetof(QuadVertex, u) == 12,
              "the quad vertex layout the attribute pointers below describe");

// 16-bit indices: 65536 vertices, four per quad.
constexpr std::size_t kMaxQuadsPerCall = 16384;

constexpr const char* kVertexColor = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
})";
constexpr const char* kFragmentColor = R"(
precision mediump float;
varying vec4 v_color;
void main() { gl_FragColor = v_color; })";
constexpr const char* kVertexTextureColor = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  v_color = a_color;
  v_texCoord = a_texCoord;
  gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
})";
constexpr const char* kFragmentTextureColor = R"(
precision mediump float;
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; })";

// Fixed locations shared by both programs, so the draw methods can set up attributes without
// asking each program where they are.
enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

// Returns an empty handle when compilation fails, after logging the driver's message; link() tests
// for that.
GlShader compile(GLenum type, const char* source) {
  GlShader shader(glCreateShader(type));
  glShaderSource(shader.get(), 1, &source, nullptr);
  glCompileShader(shader.get());
  GLint ok = 0;
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[512] = {};
    glGetShaderInfoLog(shader.get(), sizeof info, nullptr, info);
    logError("GL: shader does not compile: %s", info);
    shader.reset();
  }
  return shader;
}

GlProgram link(const char* vertexSource, const char* fragmentSource) {
  GlShader vertex = compile(GL_VERTEX_SHADER, vertexSource);
  GlShader fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!vertex || !fragment) return {};
  GlProgram program = GlProgram::create();
  glAttachShader(program.get(), vertex.get());
  glAttachShader(program.get(), fragment.get());
  // Locations take effect only at link time, so they are bound before glLinkProgram. Binding
  // a_texCoord in the colour program, which has no such attribute, is allowed and does nothing.
  glBindAttribLocation(program.get(), kPosition, "a_position");
  glBindAttribLocation(program.get(), kColor, "a_color");
  glBindAttribLocation(program.get(), kTexCoord, "a_texCoord");
  glLinkProgram(program.get());
  GLint ok = 0;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[512] = {};
    glGetProgramInfoLog(program.get(), sizeof info, nullptr, info);
    logError("GL: program does not link: %s", info);
    program.reset();
  }
  return program;
}

// Puts a node's transform in front of the projection, so vertex buffers can stay in local
// coordinates and need no new upload when only the transform changes.
std::array<float, 16> multiply(const std::array<float, 16>& m, const AffineTransform& t) {
  // m * T, with T the affine transform as a column-major 4x4.
  const float tm[16] = {t.a, t.b, 0, 0, t.c, t.d, 0, 0, 0, 0, 1, 0, t.tx, t.ty, 0, 1};
  std::array<float, 16> out{};
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      // Element (row, col) sits at index col * 4 + row. For a 480 point wide view and a pure
      // translation of tx = 240, out[12] is 2/480 * 240 - 1 = 0, the middle of the screen.
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * tm[col * 4 + k];
      out[col * 4 + row] = sum;
    }
  }
  return out;
}

GLenum glPrimitive(Primitive primitive) {
  switch (primitive) {
    case Primitive::Triangles:
      return GL_TRIANGLES;
    case Primitive::TriangleStrip:
      return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan:
      return GL_TRIANGLE_FAN;
    case Primitive::Lines:
      return GL_LINES;
  }
  // Reached only by a value outside the enumerators.
  return GL_TRIANGLES;
}

}  // namespace

// The GL side of a texture, stored in the texture's backend slot. The shared token lets it outlive
// the renderer and still find out whether its name may be deleted.
struct GlesRenderer::TextureData final : Texture2D::BackendData {
  std::shared_ptr<ContextToken> context;
  std::uint64_t generation = 0;
  std::uint64_t version = 0;
  GLuint name = 0;
  ~TextureData() override {
    // After the context is re-created the same number may name a new object there, so a name from
    // an older generation is dropped without a delete.
    if (name && context->alive && context->generation == generation) glDeleteTextures(1, &name);
  }
};

// The same arrangement for a vertex buffer: name, owning context, generation and uploaded version.
struct GlesRenderer::VertexData final : VertexBuffer::BackendData {
  std::shared_ptr<ContextToken> context;
  std::uint64_t generation = 0;
  std::uint64_t version = 0;
  GLuint name = 0;
  ~VertexData() override {
    if (name && context->alive && context->generation == generation) glDeleteBuffers(1, &name);
  }
};

GlesRenderer::GlesRenderer() { ready_ = createGlObjects(); }

// Textures and vertex buffers may still hold the token; with alive false their destructors make no
// GL call.
GlesRenderer::~GlesRenderer() { context_->alive = false; }

// Builds everything that belongs to the context itself: programs, quad buffers and the white
// texel. Runs at construction and again after a lost context; a false result leaves ready_ false,
// and the draw methods then return at once.
bool GlesRenderer::createGlObjects() {
  programs_[static_cast<int>(ShaderProgram::PositionColor)].program = link(kVertexColor, kFragmentColor);
  programs_[static_cast<int>(ShaderProgram::PositionTextureColor)].program =
      link(kVertexTextureColor, kFragmentTextureColor);
  for (Program& p : programs_) {
    if (!p.program) return false;
    p.mvp = glGetUniformLocation(p.program.get(), "u_mvp");
    // The colour program has no u_texture, so its location is -1 and useProgram() skips the
    // sampler.
    p.sampler = glGetUniformLocation(p.program.get(), "u_texture");
  }

  quadBuffer_ = GlBuffer::create();
  indexBuffer_ = GlBuffer::create();
  // The index pattern is the same for every batch, so it is built once for the largest batch and
  // shorter ones use its beginning.
  std::vector<GLushort> indices(kMaxQuadsPerCall * 6);
  for (std::size_t q = 0; q < kMaxQuadsPerCall; ++q) {
    // The last quad, q = 16383, starts at vertex 65532 and ends at 65535, the highest value a
    // GLushort holds.
    const auto v = static_cast<GLushort>(q * 4);
    // (bl, br, tl) and (tl, br, tr).
    const GLushort quad[6] = {v,
                              static_cast<GLushort>(v + 1),
                              static_cast<GLushort>(v + 2),
                              static_cast<GLushort>(v + 2),
                              static_cast<GLushort>(v + 1),
                              static_cast<GLushort>(v + 3)};
    std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

  // Untextured quads sample one white texel.
  white_ = GlTexture::create();
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glBindTexture(GL_TEXTURE_2D, white_.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; without this line the texture would be
  // incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Reports an error recorded by any of the calls above, since GL keeps the error flag until it is
  // read.
  return glGetError() == GL_NO_ERROR;
}

// Makes the handles forget their names without deleting them: the names belonged to the lost
// context and could match objects in the new one.
void GlesRenderer::abandonGlObjects() {
  for (Program& p : programs_) p.program.abandon();
  quadBuffer_.abandon();
  indexBuffer_.abandon();
  white_.abandon();
}

// Abandoning comes first, so that no old name is left in the handles when createGlObjects()
// assigns new ones.
void GlesRenderer::recreateGlObjects() {
  abandonGlObjects();
  // Textures and buffers made in the old context see a new generation and upload again.
  ++context_->generation;
  ready_ = createGlObjects();
}

// Also resets the viewport to the whole drawable, so a narrower one must be set after this call.
// Sizes are kept at 1 or more, which keeps the projection free of a division by zero.
void GlesRenderer::setViewSize(const Size& points, int pixelsWide, int pixelsHigh) {
  points_ = points;
  pixelsWide_ = std::max(pixelsWide, 1);
  pixelsHigh_ = std::max(pixelsHigh, 1);
  setViewport({0, 0, static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_)});
  const float w = std::max(points.width, 1.0f), h = std::max(points.height, 1.0f);
  // Column-major orthographic matrix that takes 0..w and 0..h to -1..1. With w = 480, x = 0 gives
  // -1, x = 240 gives 0 and x = 480 gives 1.
  projection_ = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
}

// Rounds to whole pixels and keeps at least one in each direction. The values are only stored
// here; onBeginFrame() hands them to GL.
void GlesRenderer::setViewport(const Rect& pixels) {
  viewX_ = static_cast<int>(std::lround(pixels.origin.x));
  viewY_ = static_cast<int>(std::lround(pixels.origin.y));
  viewW_ = std::max(1, static_cast<int>(std::lround(pixels.size.width)));
  viewH_ = std::max(1, static_cast<int>(std::lround(pixels.size.height)));
}

void GlesRenderer::onBeginFrame() {
  drawCalls_ = 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // True when the viewport leaves part of the drawable uncovered, as with a 1440 pixel wide
  // viewport at x = 240 in a 1920 pixel wide drawable.
  const bool bars = viewX_ != 0 || viewY_ != 0 || viewW_ != pixelsWide_ || viewH_ != pixelsHigh_;
  if (bars) {
    // glClear obeys the scissor box but not the viewport. The first clear therefore runs with the
    // scissor off to blacken the whole drawable, and the second with it on to keep the clear
    // colour inside the viewport.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, pixelsWide_, pixelsHigh_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewX_, viewY_, viewW_, viewH_);
  }
  glViewport(viewX_, viewY_, viewW_, viewH_);
  glClearColor(clear_[0], clear_[1], clear_[2], clear_[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

void GlesRenderer::onEndFrame() {
  // Kept apart from the running count, so the getter gives a finished frame's number even while
  // the next one is being drawn.
  lastDrawCalls_ = drawCalls_;
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
#ifndef NDEBUG
  // A glGetError waits for the GL to catch up (in a browser, 0.65 ms of every frame): debug only.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) logWarning("GL: error 0x%x in the frame", error);
#endif
}

void GlesRenderer::finishDrawing() { glFinish(); }

// The enum value is the index into programs_. glUniform calls act on the program in use, so
// glUseProgram has to come first.
void GlesRenderer::useProgram(ShaderProgram which, const std::array<float, 16>& mvp) {
  const Program& p = programs_[static_cast<int>(which)];
  glUseProgram(p.program.get());
  glUniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp.data());
  if (p.sampler >= 0) glUniform1i(p.sampler, 0);
}

void GlesRenderer::applyBlend(const BlendFunc& blend) {
  if (blend == BlendFunc::disable()) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(blend.src, blend.dst);
  }
}

// Null when the slot is empty, holds another type, or was filled by another renderer, in an older
// context or from an older version of the pixels.
GlesRenderer::TextureData* GlesRenderer::uploaded(const Texture2D* texture) const {
  auto* data = dynamic_cast<TextureData*>(texture->getBackendData());
  if (!data || data->context != context_ || data->generation != context_->generation ||
      data->version != texture->getVersion())
    return nullptr;
  return data;
}

// Asks for pixels ahead of the base class's endFrame(), so that decoding can begin for the whole
// queue before textureFor() needs the first picture. Only textured quads count, because
// drawQuads() uses the white texel for the other program.
void GlesRenderer::endFrame() {
  for (const Command& command : getQueuedCommands()) {
    if (command.type == Command::Type::Quads && command.program == ShaderProgram::PositionTextureColor &&
        command.texture && command.texture->getPixelsWide() > 0 && !uploaded(command.texture))
      command.texture->prefetchPixels();
  }
  Renderer::endFrame();
}

// Returns the name to draw with, uploading first if needed. A missing or empty texture gives the
// white texel, which this method does not bind; drawQuads() binds the result in each case.
GLuint GlesRenderer::textureFor(const Texture2D* texture) {
  if (!texture || texture->getPixelsWide() <= 0) return white_.get();
  if (TextureData* current = uploaded(texture)) {
    glBindTexture(GL_TEXTURE_2D, current->name);
    return current->name;
  }
  auto* data = dynamic_cast<TextureData*>(texture->getBackendData());
  // A texture whose version alone has changed keeps its GL name and gets new contents below; a new
  // name is made only when there is none for this context and generation.
  if (!data || data->context != context_ || data->generation != context_->generation) {
    auto fresh = std::make_unique<TextureData>();
    fresh->context = context_;
    fresh->generation = context_->generation;
    glGenTextures(1, &fresh->name);
    // The raw pointer is taken before the move and stays valid, as the object itself does not
    // move.
    data = fresh.get();
    texture->setBackendData(std::move(fresh));
  }
  glBindTexture(GL_TEXTURE_2D, data->name);
  // Rows go up in decoded order, so v = 0 is the picture's top row as the quads expect.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture->getPixelsWide(), texture->getPixelsHigh(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture->getPixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // ES 2 samples textures whose sides are not powers of two only with clamped edges and no
  // mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  data->version = texture->getVersion();
  // The GL keeps its own copy; a picture from a file is read again after a lost context.
  texture->releasePixels();
  return data->name;
}

// Draws the quads in order, in as many calls as the 16-bit indices require. Without the texture
// program the texture argument is ignored.
void GlesRenderer::drawQuads(const Texture2D* texture, const BlendFunc& blend, ShaderProgram program, const Quad* quads,
                             std::size_t count) {
  if (!ready_ || count == 0) return;
  // Unit 0 is selected before textureFor(), which binds and uploads on the active unit, and it is
  // the unit useProgram() gives the sampler.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textureFor(program == ShaderProgram::PositionTextureColor ? texture : nullptr));
  useProgram(program, projection_);
  applyBlend(blend);
  glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_.get());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.get());
  const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
  glEnableVertexAttribArray(kPosition);
  glEnableVertexAttribArray(kColor);
  // The pointer arguments are byte offsets into the buffer bound to GL_ARRAY_BUFFER at this
  // moment, so quadBuffer_ must already be bound.
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(QuadVertex, position)));
  // GL_TRUE scales the colour bytes to 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(QuadVertex, color)));
  if (program == ShaderProgram::PositionTextureColor) {
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, u)));
  } else {
    // An earlier textured draw may have left this array enabled.
    glDisableVertexAttribArray(kTexCoord);
  }
  for (std::size_t first = 0; first < count; first += kMaxQuadsPerCall) {
    // 20000 quads go out as 16384 and then 3616. Each part is written to the start of the buffer,
    // so the same indices and attribute offsets serve again.
    const std::size_t n = std::min(kMaxQuadsPerCall, count - first);
    // Orphan the store each call so the driver need not wait for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Quad)), quads + first, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
  }
}

// Draws the first `count` vertices, cut to what the buffer holds, in one call. The transform goes
// into the matrix and the vertices are left as they are.
void GlesRenderer::drawVertices(const VertexBuffer& buffer, std::size_t count, Primitive primitive,
                                ShaderProgram program, const BlendFunc& blend, const AffineTransform& transform) {
  count = std::min(count, buffer.size());
  if (!ready_ || count == 0) return;
  if (program != ShaderProgram::PositionColor) {
    // One warning per renderer, so a node drawn each frame does not fill the log.
    if (!warnedVertexProgram_)
      logWarning("GL: vertex buffers hold position and colour only; drawing them with that program");
    warnedVertexProgram_ = true;
    program = ShaderProgram::PositionColor;
  }
  auto* data = dynamic_cast<VertexData*>(buffer.getBackendData());
  if (!data || data->context != context_ || data->generation != context_->generation) {
    auto fresh = std::make_unique<VertexData>();
    fresh->context = context_;
    fresh->generation = context_->generation;
    glGenBuffers(1, &fresh->name);
    data = fresh.get();
    // The backend's slot on a buffer the node owns; drawing changes no vertex.
    const_cast<VertexBuffer&>(buffer).setBackendData(std::move(fresh));
  }
  glBindBuffer(GL_ARRAY_BUFFER, data->name);
  if (data->version != buffer.getVersion()) {
    // Uploads the whole buffer even when `count` is smaller: a later draw of more vertices at the
    // same version uploads nothing.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.size() * sizeof(VertexPositionColor)), buffer.data(),
                 GL_STREAM_DRAW);
    data->version = buffer.getVersion();
  }
  useProgram(program, multiply(projection_, transform));
  applyBlend(blend);
  const auto stride = static_cast<GLsizei>(sizeof(VertexPositionColor));
  glEnableVertexAttribArray(kPosition);
  glEnableVertexAttribArray(kColor);
  glDisableVertexAttribArray(kTexCoord);
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(VertexPositionColor, x)));
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(VertexPositionColor, color)));
  if (primitive == Primitive::Lines) glLineWidth(1.0f);
  glDrawArrays(glPrimitive(primitive), 0, static_cast<GLsizei>(count));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  ++drawCalls_;
}

// Reads the whole drawable, black bars included, four bytes per pixel with no padding between
// rows.
std::vector<std::uint8_t> GlesRenderer::readPixels() const {
  const auto rowBytes = static_cast<std::size_t>(pixelsWide_) * 4;
  std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(pixelsHigh_));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, pixelsWide_, pixelsHigh_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL rows go bottom-up; pictures are written top row first.
  std::vector<std::uint8_t> topDown(bottomUp.size());
  // With three rows, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
  for (int y = 0; y < pixelsHigh_; ++y) {
    std::copy_n(
        bottomUp.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(pixelsHigh_ - 1 - y)),
        rowBytes, topDown.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)));
  }
  return topDown;
}

}  // namespace engine::sdl
