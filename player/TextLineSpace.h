#pragma once
// The range of one text line in a label's triangle stream: 6 stream vertices per character,
// the line's line feed included when it has one.

class TextLineSpace {
public:
    // A line starting at stream vertex startVertexIndex, lengthInCharacters characters long.
    TextLineSpace(int startVertexIndex, int lengthInCharacters);

    int StartVertexIndex() const { return _startVertexIndex; }
    int EndVertexIndex() const { return _endVertexIndex; }  // inclusive
    int VertexCount() const { return _vertexCount; }

private:
    int _startVertexIndex;
    int _endVertexIndex;
    int _vertexCount;
};
