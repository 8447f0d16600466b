#include "player/TextSpacing.h"

#include <string>

#include "platform/engine/ui/Label.h"
#include "platform/engine/ui/Utf8.h"
#include "platform/log/DebugLog.h"

using platform::LabelMesh;
using platform::TextAnchor;
using platform::Vec3;

namespace {

constexpr int kStreamPerQuad = 6;
constexpr int kCornerOfStream[kStreamPerQuad] = {0, 1, 2, 2, 3, 0};

bool isUnset(Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z < 1e-10f; }

bool isCentred(TextAnchor a) {
    return a == TextAnchor::UpperCenter || a == TextAnchor::MiddleCenter || a == TextAnchor::LowerCenter;
}

bool isRightAligned(TextAnchor a) {
    return a == TextAnchor::UpperRight || a == TextAnchor::MiddleRight || a == TextAnchor::LowerRight;
}

// The mesh as two triangles per quad: corners 0, 1, 2, 2, 3, 0.
std::vector<Vec3> toStream(const LabelMesh& mesh) {
    const size_t quads = mesh.vertices.size() / 4;
    std::vector<Vec3> stream;
    stream.reserve(quads * kStreamPerQuad);
    for (size_t q = 0; q < quads; ++q)
        for (int corner : kCornerOfStream) stream.push_back(mesh.vertices[q * 4 + static_cast<size_t>(corner)]);
    return stream;
}

// Stores a stream vertex and its corner in the indexed mesh; the stream's repeated corners
// (3 and 5) carry the same positions as corners already written.
void store(std::vector<Vec3>& stream, LabelMesh& mesh, int j, Vec3 p) {
    stream[static_cast<size_t>(j)] = p;
    const int quad = j / kStreamPerQuad;
    const int slot = j % kStreamPerQuad;
    if (slot <= 2) mesh.vertices[static_cast<size_t>(quad * 4 + slot)] = p;
    else if (slot == 4) mesh.vertices[static_cast<size_t>(quad * 4 + 3)] = p;
}

}  // namespace

void TextSpacing::SetTextSpacing(float spacing) {
    _textSpacing = spacing;
    if (auto* label = GetComponent<platform::Label>()) label->SetVerticesDirty();
}

std::vector<TextLineSpace> TextSpacing::LineRanges(const std::u32string& text) {
    std::vector<int> lengths{0};
    for (char32_t c : text) {
        if (c == U'\n') lengths.push_back(0);
        else ++lengths.back();
    }
    const size_t n = lengths.size();
    std::vector<TextLineSpace> ranges;
    ranges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const bool last = i == n - 1 && n > 1;
        const int length = lengths[i] + (last ? 0 : 1);
        const int start = i == 0 ? 0 : ranges.back().EndVertexIndex() + 1;
        ranges.emplace_back(start, length);
    }
    return ranges;
}

void TextSpacing::ModifyMesh(LabelMesh& mesh, const platform::Label& label) {
    if (!isActiveAndEnabled() || mesh.vertices.empty()) return;
    const platform::Label* text =
        &label.gameObject() == &gameObject() ? &label : GetComponent<platform::Label>();
    if (!text) {
        platform::DebugLog::error("Missing Text component");
        return;
    }

    std::vector<Vec3> stream = toStream(mesh);
    const int streamLength = static_cast<int>(stream.size());
    const std::vector<TextLineSpace> lines = LineRanges(platform::utf8::decode(text->text));

    for (const TextLineSpace& line : lines) {
        const int start = line.StartVertexIndex();
        const int first = start < 0 ? 0 : start;
        const int end = line.EndVertexIndex() < streamLength ? line.EndVertexIndex() : streamLength - 1;
        Vec3 firstBefore, lastBefore, firstAfter, lastAfter;

        for (int j = first; j <= end; ++j) {
            Vec3 p = stream[static_cast<size_t>(j)];
            if (isUnset(firstBefore)) firstBefore = p;
            lastBefore = p;
            p.x += _textSpacing * static_cast<float>((j - start) / kStreamPerQuad);
            if (isUnset(firstAfter)) firstAfter = p;
            lastAfter = p;
            store(stream, mesh, j, p);
        }

        Vec3 shift;
        if (isCentred(text->alignment)) {
            const Vec3 midBefore = firstBefore + (lastBefore - firstBefore) / 2;
            const Vec3 midAfter = firstAfter + (lastAfter - firstAfter) / 2;
            shift = midBefore - midAfter;
        } else if (isRightAligned(text->alignment)) {
            shift = lastBefore - lastAfter;
        } else {
            continue;
        }
        for (int j = first; j <= end; ++j) store(stream, mesh, j, stream[static_cast<size_t>(j)] + shift);
    }
}
