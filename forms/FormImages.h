#pragma once

// The glyphs and pictures of the window definitions.
void loadFormImages();
