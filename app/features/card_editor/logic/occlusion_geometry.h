#pragma once

#include <optional>

namespace travik::card_editor {

// Rectangles and points in doubles; image rectangles are in pixels of the
// staged image (origin top-left, y down), view ones in canvas points.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};
struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

inline bool is_positive(Size size) { return size.width > 0 && size.height > 0; }

// Negative width or height turned positive by moving the origin.
Rect standardized(Rect rect);

// `rect` standardised and cut to [0, width] x [0, height] of the image. None
// when no image is staged or nothing of positive width and height is left.
std::optional<Rect> clamp_to_image(Rect rect, Size image);

// The rectangle the image takes when fitted, aspect kept, into `container`
// and centred in it; the container itself when either size is not positive.
Rect fitted_image_rect(Rect container, Size image);

// An image-pixel rectangle in canvas points; zero without an image.
Rect view_rect(Rect image_rect, Rect container, Size image);

// A canvas point in image pixels, clamped into the image.
Point image_point(Point view_point, Rect container, Size image);

// The rectangle spanned by two points (smaller coordinates as origin).
Rect spanned_rect(Point a, Point b);

// The resize handle: a circle of `kHandleSize` centred on the box's
// bottom-right corner, pulled inside the container near its edges; returns
// its top-left corner.
inline constexpr double kHandleSize = 18;
Point handle_origin(Rect box_view, Rect container);

// A resize drag at `pointer` of the box whose canvas origin is `box_origin`:
// the new image rectangle, keeping the top-left corner and never closer than
// `kMinResizePoints` to it (in canvas points).
inline constexpr double kMinResizePoints = 2;
Rect resized_image_rect(Point box_origin, Point pointer, Rect container, Size image);

// A draw drag shorter than this (canvas points) draws nothing.
inline constexpr double kMinDrawDragPoints = 4;

}  // namespace travik::card_editor
