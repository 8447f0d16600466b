// crateline_make_art ART_DIR [MANIFEST.md]
// Writes every generated SVG into ART_DIR (the repository's assets/art) and, when asked,
// a Markdown table of the files with their sizes and purposes.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "assets/tools/artgen/ArtPiece.h"
#include "assets/tools/artgen/Svg.h"

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage, 1 a failed write.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s ART_DIR [MANIFEST.md]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    artgen::ArtSet set = artgen::buildAllArt();
    for (const artgen::ArtPiece& piece : set.pieces()) {
        // Piece paths must be relative, because joining an absolute path would discard root.
        std::filesystem::path path = root / piece.path;
        std::error_code error;
        // The error_code overload keeps a failure from throwing; it is not examined here, since a
        // missing folder makes the open below fail and the stream test reports it.
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << piece.svg;
        // Catches a failed open as well as a failed write. Stopping here leaves the pieces already
        // written in place.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // Reached only once the loop has gone through every piece, so a failed piece leaves an
    // existing manifest untouched.
    if (argc == 3) {
        std::ofstream manifest(argv[2], std::ios::trunc);
        manifest << "| file | size (canvas units) | purpose |\n|---|---|---|\n";
        for (const artgen::ArtPiece& piece : set.pieces())
            manifest << "| `" << piece.path << "` | " << artgen::num(piece.width) << " x " << artgen::num(piece.height)
                     << " | " << piece.purpose << " |\n";
        if (!manifest) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    }
    std::printf("%zu files written under %s\n", set.pieces().size(), root.c_str());
    return 0;
}
