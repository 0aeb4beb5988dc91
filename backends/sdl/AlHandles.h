/*
 * Frees an OpenAL buffer or source when its owner goes out of scope. One template serves both
 * kinds, taking the generate and delete functions as parameters; moving hands the name over and
 * leaves zero behind, so it is deleted once.
 */
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <utility>

namespace engine::sdl {

// Move-only owners of OpenAL names; a zero name owns nothing. Need a current context.
template <void (*Generate)(ALsizei, ALuint*), void (*Delete)(ALsizei, const ALuint*)>
class AlName final {
public:
  AlName() = default;
  static AlName generate() {
    AlName name;
    // Clears an older error, which would otherwise be taken for a failure of the Generate call
    // below.
    alGetError();
    Generate(1, &name.name_);
    if (alGetError() != AL_NO_ERROR) name.name_ = 0;
    return name;
  }
  AlName(AlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  AlName& operator=(AlName&& other) noexcept {
    if (this != &other) {
      reset();
      name_ = std::exchange(other.name_, 0);
    }
    return *this;
  }
  AlName(const AlName&) = delete;
  AlName& operator=(const AlName&) = delete;
  ~AlName() { reset(); }

  void reset() {
    if (name_) Delete(1, &name_);
    name_ = 0;
  }
  ALuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }

private:
  ALuint name_ = 0;
};

// OpenAL's own functions may carry a calling convention, so these wrappers supply the exact
// function type the template asks for.
inline void alGenBuffersFn(ALsizei n, ALuint* names) { alGenBuffers(n, names); }
inline void alDeleteBuffersFn(ALsizei n, const ALuint* names) { alDeleteBuffers(n, names); }
inline void alGenSourcesFn(ALsizei n, ALuint* names) { alGenSources(n, names); }
inline void alDeleteSourcesFn(ALsizei n, const ALuint* names) { alDeleteSources(n, names); }

using AlBuffer = AlName<alGenBuffersFn, alDeleteBuffersFn>;
using AlSource = AlName<alGenSourcesFn, alDeleteSourcesFn>;

}  // namespace engine::sdl
