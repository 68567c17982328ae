// The game's images as GL textures.
#pragma once

// Loads the 44 planet images, the background and the logo into the texture table.
void LoadTextures();
