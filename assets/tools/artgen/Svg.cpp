/*
 * Writes SVG text piece by piece: each shape call appends one line to the body, and each gradient
 * call appends a definition and hands back the paint string that names it. Styles come from three
 * small helpers, and path geometry can be built with PathData. The group depth is shared state
 * that sets the indentation and tells how many groups are still open. text joins the header, the
 * definitions and the body, and may be called at any point without changing the document.
 */
#include "assets/tools/artgen/Svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace artgen {

std::string num(double value) {
    double rounded = std::round(value * 100.0) / 100.0;
    // Minus zero equals zero, so this swaps in the positive one: -0.004 rounds to minus zero and
    // prints as 0.
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    // The text still has two decimals, so trimming zeros stops at the point and does not eat into
    // whole numbers: 100.00 becomes 100. and then 100, while 2.50 becomes 2.5.
    std::string text(buffer);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

Style fill(const std::string& colour, double opacity) {
    Style s;
    s.fill = colour;
    s.opacity = opacity;
    return s;
}

Style outlined(const std::string& colour, const std::string& ink, double width) {
    Style s;
    s.fill = colour;
    s.stroke = ink;
    s.strokeWidth = width;
    return s;
}

Style line(const std::string& colour, double width, double opacity) {
    Style s;
    s.stroke = colour;
    s.strokeWidth = width;
    s.opacity = opacity;
    return s;
}

Svg::Svg(double width, double height) : width_(width), height_(height) {}

std::string Svg::linear(double x1, double y1, double x2, double y2, const std::vector<Stop>& stops) {
    // Linear and radial gradients draw from one counter, which keeps their ids unique within the
    // document.
    std::string id = "g" + std::to_string(nextId_++);
    defs_ += "    <linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" + num(x1) + "\" y1=\"" +
             num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\">\n";
    for (const Stop& stop : stops) {
        defs_ += "      <stop offset=\"" + num(stop.offset) + "\" stop-color=\"" + stop.colour + "\"";
        if (stop.opacity < 1.0) defs_ += " stop-opacity=\"" + num(stop.opacity) + "\"";
        defs_ += "/>\n";
    }
    defs_ += "    </linearGradient>\n";
    return "url(#" + id + ")";
}

std::string Svg::radial(double cx, double cy, double r, const std::vector<Stop>& stops) {
    std::string id = "g" + std::to_string(nextId_++);
    defs_ += "    <radialGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" cx=\"" + num(cx) + "\" cy=\"" +
             num(cy) + "\" r=\"" + num(r) + "\">\n";
    for (const Stop& stop : stops) {
        defs_ += "      <stop offset=\"" + num(stop.offset) + "\" stop-color=\"" + stop.colour + "\"";
        if (stop.opacity < 1.0) defs_ += " stop-opacity=\"" + num(stop.opacity) + "\"";
        defs_ += "/>\n";
    }
    defs_ += "    </radialGradient>\n";
    return "url(#" + id + ")";
}

// Colour and geometry go in as given, so they must already be valid attribute text. An opacity of
// 1 is left out, since that is the SVG default.
void Svg::element(const std::string& name, const std::string& geometry, const Style& style) {
    std::string e = std::string(static_cast<size_t>(2 + 2 * depth_), ' ') + "<" + name + " " + geometry;
    e += " fill=\"" + style.fill + "\"";
    if (!style.stroke.empty() && style.strokeWidth > 0.0) {
        e += " stroke=\"" + style.stroke + "\" stroke-width=\"" + num(style.strokeWidth) + "\"";
        // Mitred strokes also go without round caps and end flat, the SVG default.
        e += style.miter ? " stroke-linejoin=\"miter\"" : " stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    }
    if (style.opacity < 1.0) e += " opacity=\"" + num(style.opacity) + "\"";
    e += "/>\n";
    body_ += e;
}

void Svg::rect(double x, double y, double w, double h, double r, const Style& style) {
    std::string g = "x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) + "\"";
    if (r > 0.0) g += " rx=\"" + num(r) + "\" ry=\"" + num(r) + "\"";
    element("rect", g, style);
}

void Svg::circle(double cx, double cy, double r, const Style& style) {
    element("circle", "cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(r) + "\"", style);
}

void Svg::ellipse(double cx, double cy, double rx, double ry, const Style& style) {
    element("ellipse", "cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" rx=\"" + num(rx) + "\" ry=\"" + num(ry) + "\"",
            style);
}

void Svg::path(const std::string& d, const Style& style) { element("path", "d=\"" + d + "\"", style); }

void Svg::open(const std::string& transform, double opacity) {
    std::string e = std::string(static_cast<size_t>(2 + 2 * depth_), ' ') + "<g";
    if (!transform.empty()) e += " transform=\"" + transform + "\"";
    if (opacity < 1.0) e += " opacity=\"" + num(opacity) + "\"";
    body_ += e + ">\n";
    ++depth_;
}

void Svg::close() {
    // An extra close is ignored; otherwise depth_ could go negative and the indentation length
    // would turn into a huge unsigned number.
    if (depth_ == 0) return;
    --depth_;
    body_ += std::string(static_cast<size_t>(2 + 2 * depth_), ' ') + "</g>\n";
}

std::string Svg::text() const {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width_) + "\" height=\"" +
                      num(height_) + "\" viewBox=\"0 0 " + num(width_) + " " + num(height_) + "\">\n";
    if (!defs_.empty()) out += "  <defs>\n" + defs_ + "  </defs>\n";
    out += body_;
    // Groups left open are closed in the output alone, so drawing may go on afterwards.
    for (int i = depth_; i > 0; --i) out += std::string(static_cast<size_t>(2 * i), ' ') + "</g>\n";
    out += "</svg>\n";
    return out;
}

// A path has to start with M, and only there is the separating space left out. All commands are
// written as capitals, so their coordinates are absolute.
PathData& PathData::M(double x, double y) {
    d_ += (d_.empty() ? "M" : " M") + num(x) + " " + num(y);
    return *this;
}
PathData& PathData::L(double x, double y) {
    d_ += " L" + num(x) + " " + num(y);
    return *this;
}
PathData& PathData::H(double x) {
    d_ += " H" + num(x);
    return *this;
}
PathData& PathData::V(double y) {
    d_ += " V" + num(y);
    return *this;
}
PathData& PathData::Q(double cx, double cy, double x, double y) {
    d_ += " Q" + num(cx) + " " + num(cy) + " " + num(x) + " " + num(y);
    return *this;
}
PathData& PathData::C(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    d_ += " C" + num(c1x) + " " + num(c1y) + " " + num(c2x) + " " + num(c2y) + " " + num(x) + " " + num(y);
    return *this;
}
PathData& PathData::A(double rx, double ry, double rotation, bool large, bool sweep, double x, double y) {
    d_ += " A" + num(rx) + " " + num(ry) + " " + num(rotation) + " " + (large ? "1" : "0") + " " + (sweep ? "1" : "0") +
          " " + num(x) + " " + num(y);
    return *this;
}
PathData& PathData::Z() {
    d_ += " Z";
    return *this;
}

// Runs clockwise from the end of the top-left corner and skips the arc where a radius is 0. For
// (38, 226, 30, 11, 6, 6, 0, 0): M44 226, H62, arc to 68 232, V237, H38, V232, arc back to 44 226.
// Radii are not limited here, so two on one side must not add up to more than its length.
std::string roundedRect(double x, double y, double w, double h, double tl, double tr, double br, double bl) {
    PathData p;
    p.M(x + tl, y).H(x + w - tr);
    if (tr > 0) p.A(tr, tr, 0, false, true, x + w, y + tr);
    p.V(y + h - br);
    if (br > 0) p.A(br, br, 0, false, true, x + w - br, y + h);
    p.H(x + bl);
    if (bl > 0) p.A(bl, bl, 0, false, true, x, y + h - bl);
    p.V(y + tl);
    if (tl > 0) p.A(tl, tl, 0, false, true, x + tl, y);
    p.Z();
    return p.str();
}

std::string roundedPolygon(const std::vector<std::pair<double, double>>& points, double radius) {
    const size_t n = points.size();
    PathData p;
    for (size_t i = 0; i < n; ++i) {
        // Adding n first keeps the unsigned index from wrapping below zero at i = 0.
        auto [px, py] = points[(i + n - 1) % n];
        auto [cx, cy] = points[i];
        auto [nx, ny] = points[(i + 1) % n];
        double inLen = std::hypot(cx - px, cy - py), outLen = std::hypot(nx - cx, ny - cy);
        // At most half of each neighbouring side, so the cuts of two adjacent corners cannot
        // overlap on a short side.
        double r = std::min({radius, inLen / 2.0, outLen / 2.0});
        // The curve leaves the incoming side r before the corner and joins the outgoing side r
        // after it, with the corner as control point. Neighbouring points must differ, since both
        // lengths are divisors.
        double ax = cx + (px - cx) / inLen * r, ay = cy + (py - cy) / inLen * r;
        double bx = cx + (nx - cx) / outLen * r, by = cy + (ny - cy) / outLen * r;
        if (i == 0)
            p.M(ax, ay);
        else
            p.L(ax, ay);
        p.Q(cx, cy, bx, by);
    }
    p.Z();
    return p.str();
}

}  // namespace artgen
