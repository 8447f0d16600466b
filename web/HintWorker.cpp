// The web build's hint worker: a Web Worker of its own (crateline-hints.js) that the game's
// page calls with a hint question as text and that answers it as text, while the game's
// frames go on. A cancelled search is ended by the page closing the worker.

#include <emscripten/emscripten.h>

#include <string>

#include "puzzle/assist/HintSearch.h"

extern "C" EMSCRIPTEN_KEEPALIVE void crateline_hint(char* data, int size) {
    const std::string question(data, data + (size > 0 ? size : 0));
    const std::string answer = assist::answerQuestionText(question, [] { return false; });
    emscripten_worker_respond(const_cast<char*>(answer.data()), static_cast<int>(answer.size()));
}
