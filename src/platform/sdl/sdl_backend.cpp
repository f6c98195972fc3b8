// The SDL/OpenGL backends are added here as they arrive; this unit keeps the library non-empty.
namespace cw::sdl {}
