#pragma once
// The built-in scene "SpriteDemo" (torvik-client --scene SpriteDemo): 1,000 map sprites over two
// atlases print their strip groups and draw calls; 100 leave and the next frame prints the slots
// in use and the uploads; a frame sequence prints its frames; the minimap prints the icons it
// makes per frame; a baked animation prints its frames until it stops; the baker prints its map
// size. Then the scene quits (exit code 0).
namespace demo {

// Registers the scene's component type with the engine (the host calls it before loading).
void RegisterSpriteDemo();

}  // namespace demo
