/*
 * Converts boxes and points between image pixels and canvas points, and keeps them inside the
 * image. Both directions rest on the same fitted rectangle, so a box drawn on the canvas and its
 * stored pixels stay in step. Sizes that are not positive are caught before they are divided by.
 */
#include "card_editor/logic/occlusion_geometry.h"

#include <algorithm>
#include <cmath>

namespace travik::card_editor {

Rect standardized(Rect rect) {
  // A width of -4 at x = 10 becomes a width of 4 at x = 6; the covered area stays the same.
  if (rect.width < 0) {
    rect.x += rect.width;
    rect.width = -rect.width;
  }
  if (rect.height < 0) {
    rect.y += rect.height;
    rect.height = -rect.height;
  }
  return rect;
}

std::optional<Rect> clamp_to_image(Rect rect, Size image) {
  if (!is_positive(image)) return std::nullopt;
  const Rect r = standardized(rect);
  // The far edges are taken before the origin is cut; otherwise cutting the left edge would push
  // the right one outwards. In a 100 x 80 image, {-10, 70, 30, 20} becomes {0, 70, 20, 10}.
  const double max_x = r.x + r.width;
  const double max_y = r.y + r.height;
  const double left = std::min(image.width, std::max(0.0, r.x));
  const double top = std::min(image.height, std::max(0.0, r.y));
  const double right = max_x > 0 ? std::min(image.width, max_x) : 0;
  const double bottom = max_y > 0 ? std::min(image.height, max_y) : 0;
  const double width = right - left;
  const double height = bottom - top;
  // A box wholly outside has both edges cut to the same side and so no width or height. The
  // negated test also rejects NaN.
  if (!(width > 0 && height > 0)) return std::nullopt;
  return Rect{left, top, width, height};
}

Rect fitted_image_rect(Rect container, Size image) {
  if (!is_positive(image) || !(container.width > 0 && container.height > 0)) return container;
  // The smaller ratio makes both sides fit: a 100 x 100 image in a 200 x 100 container gets scale
  // 1 and starts 50 points in from the left.
  const double scale = std::min(container.width / image.width, container.height / image.height);
  const double width = image.width * scale;
  const double height = image.height * scale;
  return {container.x + (container.width - width) / 2, container.y + (container.height - height) / 2, width, height};
}

Rect view_rect(Rect image_rect, Rect container, Size image) {
  if (!is_positive(image)) return {};
  const Rect fitted = fitted_image_rect(container, image);
  const double sx = fitted.width / image.width;
  const double sy = fitted.height / image.height;
  return {fitted.x + image_rect.x * sx, fitted.y + image_rect.y * sy, image_rect.width * sx, image_rect.height * sy};
}

Point image_point(Point view_point, Rect container, Size image) {
  const Rect fitted = fitted_image_rect(container, image);
  if (!(fitted.width > 0 && fitted.height > 0)) return {};
  const double x = (view_point.x - fitted.x) * (image.width / fitted.width);
  const double y = (view_point.y - fitted.y) * (image.height / fitted.height);
  // std::clamp needs its upper bound not below the lower one, hence the inner max for an image of
  // negative size.
  return {std::clamp(x, 0.0, std::max(0.0, image.width)), std::clamp(y, 0.0, std::max(0.0, image.height))};
}

Rect spanned_rect(Point a, Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

Point handle_origin(Rect box_view, Rect container) {
  const auto axis = [](double box_max, double container_min, double container_max) {
    // The far edge is applied last and wins if the container is smaller than the handle. In a
    // container from 0 to 100, a box ending at 50 puts the handle at 41, one ending at 100 at 82
    // instead of 91.
    return std::min(container_max - kHandleSize, std::max(container_min, box_max - kHandleSize / 2));
  };
  return {axis(box_view.x + box_view.width, container.x, container.x + container.width),
          axis(box_view.y + box_view.height, container.y, container.y + container.height)};
}

Rect resized_image_rect(Point box_origin, Point pointer, Rect container, Size image) {
  // The minimum is applied in canvas points before converting, so it looks the same at any image
  // scale. With the origin at 10, a pointer at 5 counts as 12.
  const Point corner{std::max(pointer.x, box_origin.x + kMinResizePoints),
                     std::max(pointer.y, box_origin.y + kMinResizePoints)};
  const Point origin = image_point(box_origin, container, image);
  const Point end = image_point(corner, container, image);
  return {origin.x, origin.y, end.x - origin.x, end.y - origin.y};
}

}  // namespace travik::card_editor
