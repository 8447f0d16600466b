#include "player/TextLineSpace.h"

TextLineSpace::TextLineSpace(int startVertexIndex, int lengthInCharacters)
    : _startVertexIndex(startVertexIndex),
      _endVertexIndex(startVertexIndex + 6 * lengthInCharacters - 1),
      _vertexCount(6 * lengthInCharacters) {}
