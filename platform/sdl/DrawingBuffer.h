#pragma once
// The size of a page's drawing buffer: the canvas element's CSS size times the device's pixels
// per CSS pixel (two or three on phones and tablets), so that every device pixel is drawn,
// within a memory budget. The software renderer keeps about three copies of the buffer (its
// frame, the page's image of it and the canvas itself), four bytes a pixel each; a screen whose
// device pixels pass the budget is drawn at fewer pixels per CSS pixel and scaled up by the
// browser.

namespace platform {

struct BufferSize {
    int width = 0, height = 0;
};

// 4 Mi pixels: 16 MiB a copy; a phone at 3 (1170 x 2532) and a tablet at 2 (1536 x 2048) fit.
inline constexpr double kDrawingBufferPixels = 4.0 * 1024 * 1024;

// The buffer for a canvas of cssWidth x cssHeight CSS pixels at devicePixelRatio; at least
// 1 x 1, and an unknown or broken ratio counts as 1.
BufferSize DrawingBufferFor(double cssWidth, double cssHeight, double devicePixelRatio,
                            double maxPixels = kDrawingBufferPixels);

}  // namespace platform
