#pragma once

// Where turned text starts and how large its bounding box is: text of the
// given extent, turned counter-clockwise by angle degrees (1 to 360) about
// the top-left corner of its cell, starts dx right and dy down of the box's
// top-left corner.
struct RotatedTextBox
{
    int dx = 0;
    int dy = 0;
    int width = 0;
    int height = 0;

    bool operator==(const RotatedTextBox &) const = default;
};

RotatedTextBox PlaceRotatedBox(int textWidth, int textHeight, int angle);
