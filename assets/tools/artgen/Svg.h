#pragma once
// Builds SVG documents from the subset that the game's rasteriser (nanosvg inside
// SDL2_image) draws: paths, basic shapes, groups with transforms and opacity, strokes,
// and linear/radial gradients in user-space coordinates.

#include <string>
#include <vector>

namespace artgen {

// Numbers as short decimal text: at most two decimals, no trailing zeros.
std::string num(double value);

struct Stop {
    double offset;      // 0..1
    std::string colour;
    double opacity = 1.0;
};

struct Style {
    std::string fill = "none";
    std::string stroke;        // empty = no stroke
    double strokeWidth = 0.0;
    double opacity = 1.0;      // whole element
    bool miter = false;        // sharp joins instead of the house style's round ones
};

Style fill(const std::string& colour, double opacity = 1.0);
Style outlined(const std::string& colour, const std::string& ink, double width);
Style line(const std::string& colour, double width, double opacity = 1.0);

class Svg {
public:
    // A document of width x height canvas units, viewBox of the same size.
    Svg(double width, double height);

    // Gradients are defined once and referenced by the returned paint, "url(#id)".
    std::string linear(double x1, double y1, double x2, double y2, const std::vector<Stop>& stops);
    std::string radial(double cx, double cy, double r, const std::vector<Stop>& stops);

    void rect(double x, double y, double w, double h, double r, const Style& style);
    void circle(double cx, double cy, double r, const Style& style);
    void ellipse(double cx, double cy, double rx, double ry, const Style& style);
    void path(const std::string& d, const Style& style);

    // Groups: everything drawn until close() gets the transform and opacity.
    void open(const std::string& transform, double opacity = 1.0);
    void close();

    double width() const { return width_; }
    double height() const { return height_; }
    std::string text() const;

private:
    void element(const std::string& name, const std::string& geometry, const Style& style);

    double width_;
    double height_;
    int nextId_ = 1;
    std::string defs_;
    std::string body_;
    int depth_ = 0;
};

// Path data helpers, in the order a path reads.
class PathData {
public:
    PathData& M(double x, double y);
    PathData& L(double x, double y);
    PathData& H(double x);
    PathData& V(double y);
    PathData& Q(double cx, double cy, double x, double y);
    PathData& C(double c1x, double c1y, double c2x, double c2y, double x, double y);
    PathData& A(double rx, double ry, double rotation, bool large, bool sweep, double x, double y);
    PathData& Z();
    const std::string& str() const { return d_; }
    operator const std::string&() const { return d_; }

private:
    std::string d_;
};

// A rounded rectangle whose four corner radii may differ (top-left, top-right,
// bottom-right, bottom-left).
std::string roundedRect(double x, double y, double w, double h, double tl, double tr, double br, double bl);
// A closed path through the points, every corner rounded by `radius`.
std::string roundedPolygon(const std::vector<std::pair<double, double>>& points, double radius);

}  // namespace artgen
